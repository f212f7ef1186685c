#pragma once

// The process locales the tests switch to, as the C library names them:
// glibc by language, country and encoding; the Windows C run time by its own
// English names and a code page. German and French write "3,5"; English and
// Japanese "3.5".

namespace plomvar::test {

#ifdef _WIN32
inline constexpr const char* kEnglishLocale = "English_United States.1252";
inline constexpr const char* kGermanLocale = "German_Germany.1252";
inline constexpr const char* kFrenchLocale = "French_France.1252";
inline constexpr const char* kJapaneseLocale = "Japanese_Japan.932";
#else
inline constexpr const char* kEnglishLocale = "en_US.UTF-8";
inline constexpr const char* kGermanLocale = "de_DE.UTF-8";
inline constexpr const char* kFrenchLocale = "fr_FR.UTF-8";
inline constexpr const char* kJapaneseLocale = "ja_JP.UTF-8";
#endif

}  // namespace plomvar::test
