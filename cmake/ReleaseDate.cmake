# The release date (PLOMVAR_RELEASE_DATE, YYYY-MM-DD) in the forms the build
# needs:
#   PLOMVAR_RELEASE_DATE_RFC5322  "Sat, 12 Dec 2026 00:00:00 +0000", for a Debian changelog;
#   PLOMVAR_SOURCE_DATE_EPOCH     seconds since 1970-01-01 UTC at its midnight, the time
#                                 every packaged file carries, so that two builds of one
#                                 commit give the same archives.
if(NOT PLOMVAR_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "PLOMVAR_RELEASE_DATE \"${PLOMVAR_RELEASE_DATE}\" is not YYYY-MM-DD")
endif()
math(EXPR plomvar_year "${CMAKE_MATCH_1}")
math(EXPR plomvar_month "1${CMAKE_MATCH_2} - 100")
math(EXPR plomvar_day "1${CMAKE_MATCH_3} - 100")
if(plomvar_year LESS 1970 OR plomvar_month LESS 1 OR plomvar_month GREATER 12
   OR plomvar_day LESS 1 OR plomvar_day GREATER 31)
    message(FATAL_ERROR "PLOMVAR_RELEASE_DATE \"${PLOMVAR_RELEASE_DATE}\" is no date after 1970")
endif()

# Sakamoto's weekday rule; 0 is Sunday.
set(plomvar_month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR plomvar_month_index "${plomvar_month} - 1")
list(GET plomvar_month_offsets ${plomvar_month_index} plomvar_offset)
set(plomvar_y ${plomvar_year})
if(plomvar_month LESS 3)
    math(EXPR plomvar_y "${plomvar_year} - 1")
endif()
math(EXPR plomvar_weekday
     "(${plomvar_y} + ${plomvar_y} / 4 - ${plomvar_y} / 100 + ${plomvar_y} / 400 + ${plomvar_offset} + ${plomvar_day}) % 7")
set(plomvar_weekdays Sun Mon Tue Wed Thu Fri Sat)
set(plomvar_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET plomvar_weekdays ${plomvar_weekday} plomvar_weekday_name)
list(GET plomvar_months ${plomvar_month_index} plomvar_month_name)
set(PLOMVAR_RELEASE_DATE_RFC5322
    "${plomvar_weekday_name}, ${plomvar_day} ${plomvar_month_name} ${plomvar_year} 00:00:00 +0000")

# Days since 1970-01-01 in the proleptic Gregorian calendar, counting years
# from March so that the leap day comes last (the year before a January or
# February date, as above).
if(plomvar_month GREATER 2)
    math(EXPR plomvar_shifted_month "${plomvar_month} - 3")
else()
    math(EXPR plomvar_shifted_month "${plomvar_month} + 9")
endif()
math(EXPR plomvar_day_of_year "(153 * ${plomvar_shifted_month} + 2) / 5 + ${plomvar_day} - 1")
math(EXPR plomvar_days
     "365 * ${plomvar_y} + ${plomvar_y} / 4 - ${plomvar_y} / 100 + ${plomvar_y} / 400 + ${plomvar_day_of_year} - 719468")
math(EXPR PLOMVAR_SOURCE_DATE_EPOCH "${plomvar_days} * 86400")
