// plomvar.exe as Explorer and the loader read it: the version record, the
// icon and the application manifest, from the file alone.

#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "calculator.h"

namespace plomvar::wintest {
namespace {

// The project's version ("1.00", from the build) as Windows' four numbers: 1, 0, 0, 0.
std::array<WORD, 4> VersionNumbers() {
    // Parts missing from the version keep this initial zero. For "1.00" the first round reads "1"
    // and sets start to 2, the second reads "00" as 0 and sets start to 5, and the third stops
    // because 5 is past the size of 4.
    std::array<WORD, 4> numbers{};
    const std::string version = PLOMVAR_EXPECTED_VERSION;
    std::size_t start = 0;
    for (WORD& number : numbers) {
        if (start > version.size()) {
            break;
        }
        // Without a further dot, find returns npos. The clamp to the size then ends the last part
        // at the end of the string and leaves start one past it, which ends the loop.
        const std::size_t end = std::min(version.find('.', start), version.size());
        number = static_cast<WORD>(std::stoi(version.substr(start, end - start)));
        start = end + 1;
    }
    return numbers;
}

class ProgramFile : public testing::Test {
  protected:
    const std::wstring path = ProgramPath();

    // A resource of the file, as bytes; empty if there is none.
    std::string Resource(LPCWSTR type, LPCWSTR name) const {
        // Opened as data, the program is mapped without running its code or loading its imports,
        // yet the resource functions still accept the handle.
        HMODULE image = LoadLibraryExW(
            path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        std::string bytes;
        if (image == nullptr) {
            return bytes;
        }
        // FindResourceW takes the name before the type, the reverse of this method's own order.
        if (HRSRC found = FindResourceW(image, name, type)) {
            const auto* data = static_cast<const char*>(LockResource(LoadResource(image, found)));
            // The locked pointer leads into the mapped image, so the bytes are copied out before
            // FreeLibrary unmaps it.
            bytes.assign(data, SizeofResource(image, found));
        }
        FreeLibrary(image);
        return bytes;
    }
};

// VerQueryValueW hands back pointers into the record's buffer, not copies, so the buffer has to
// stay alive and unresized while fixed, translation and the strings are read.
TEST_F(ProgramFile, VersionRecordGivesTheProjectVersionInJapaneseWithTheProductName) {
    const std::array<WORD, 4> version = VersionNumbers();
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version record";
    std::vector<char> record(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, record.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first, while the record keeps the more significant number in the
    // high word. That is why the indexes look swapped: 1, 0 becomes MAKELONG(0, 1), or 0x00010000.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(version[1], version[0])) << "file version";
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(version[3], version[2])) << "file version";
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(version[1], version[0])) << "product version";
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(version[3], version[2])) << "product version";

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(record.data(),
                               L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation),
                               &length));
    // The length is in bytes: one translation is a language word and a code page word, so four
    // bytes must be there before the first is read.
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0411) << "Japanese";

    const auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT chars = 0;
        // The table's key is the language and the code page in hexadecimal: 0411 for Japanese,
        // 04B0 for Unicode (1200). It is fixed here and not built from the translation read above,
        // so strings filed under another pair come back as "(none)".
        const std::wstring query = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
        if (!VerQueryValueW(
                record.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars)) {
            return std::wstring(L"(none)");
        }
        return std::wstring(value);
    };
    EXPECT_EQ(text(L"ProductName"), L"Plomvar");
    EXPECT_EQ(text(L"FileDescription"), L"Plomvar");
    // The empty wide literal joins the macro's narrow one at compile time and makes the whole
    // wide, which works only while the macro is a string literal.
    EXPECT_EQ(text(L"FileVersion"), L"" PLOMVAR_EXPECTED_VERSION);
    EXPECT_EQ(text(L"ProductVersion"), L"" PLOMVAR_EXPECTED_VERSION);
}

TEST_F(ProgramFile, FirstIconIsA32PixelPictureIn16Colours) {
    // With index -1 and no arrays, the call extracts nothing and returns how many icons the file
    // has.
    EXPECT_GE(ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0), 1u) << "the file's icons";
    HICON large = nullptr;
    ASSERT_EQ(ExtractIconExW(path.c_str(), 0, &large, nullptr, 1), 1u);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(large, &info));
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap, so its mask is measured instead. Such a mask holds
    // two pictures one above the other, which doubles its height but leaves the width right for
    // this check.
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 32);
    // GetIconInfo makes new bitmaps that the caller owns, apart from the icon itself. Deleting a
    // null colour bitmap merely fails.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(large);

    // The icon group with id 1 holds a 32 x 32 image in 4 bits a pixel.
    const std::string group =
        Resource(MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, MAKEINTRESOURCEW(1));
    // The group starts with three 16-bit fields, the last of which, at offset 4, is the number of
    // images. These six bytes must exist before byte() reads them, as it checks no bounds.
    ASSERT_GE(group.size(), 6u) << "no icon group with id 1";
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(group[at]); };
    const int images = byte(4) | byte(5) << 8;
    bool found = false;
    // Each image has a 14-byte entry after the header. The second condition stops at the last
    // complete entry whatever the count claims: 34 bytes hold 6 + 2 * 14, so at most two are read.
    for (int i = 0; i < images && 6 + 14 * (i + 1) <= static_cast<int>(group.size()); ++i) {
        const std::size_t entry = 6 + 14 * static_cast<std::size_t>(i);
        const int bits = byte(entry + 6) | byte(entry + 7) << 8;
        // An entry begins with width, height and number of colours, with the bits a pixel at
        // offset 6, low byte first. Either 4 bits or a count of 16 colours is accepted.
        found |= byte(entry) == 32 && byte(entry + 1) == 32 && (bits == 4 || byte(entry + 2) == 16);
    }
    EXPECT_TRUE(found) << "no 32 x 32 image in 16 colours among " << images;
}

TEST_F(ProgramFile, ManifestAsksForDpiAwarenessCommonControlsAndUtf8) {
    // Id 1 is the one under which Windows looks for the manifest of an executable when it starts a
    // process.
    const std::string manifest =
        Resource(MAKEINTRESOURCEW(24) /* RT_MANIFEST */, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty()) << "no application manifest";
    const std::array<WORD, 4> v = VersionNumbers();
    // The manifest needs all four numbers, so "1.00" is sought as 1.0.0.0. The search is for plain
    // text: name and version must stand in this order with one space between them.
    const std::string identity = "name=\"Plomvar\" version=\"" + std::to_string(v[0]) + "." +
                                 std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
                                 std::to_string(v[3]) + "\"";
    EXPECT_NE(manifest.find(identity), std::string::npos) << "the manifest lacks " << identity;
    for (const char* wanted : {"PerMonitorV2",
                               "Microsoft.Windows.Common-Controls",
                               "6.0.0.0",
                               "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
                               "UTF-8"}) {
        EXPECT_NE(manifest.find(wanted), std::string::npos) << "the manifest lacks " << wanted;
    }
}

}  // namespace
}  // namespace plomvar::wintest
