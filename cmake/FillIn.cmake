# cmake -DINPUT=FILE.in -DOUTPUT=FILE [-DNEWLINE=CRLF] -DNAME=VALUE... -P FillIn.cmake:
# fills in the @NAME@ of a file that the build makes, as configure_file does
# for one that is in the sources.
if(NOT NEWLINE)
    set(NEWLINE UNIX)
endif()
configure_file("${INPUT}" "${OUTPUT}" @ONLY NEWLINE_STYLE ${NEWLINE})
