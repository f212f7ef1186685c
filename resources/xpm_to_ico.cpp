// Turns the hand-drawn XPM icon into the Windows icon file (ICO) that the
// program's resources carry, so that only the XPM is ever edited. Plain C++,
// so that it builds for the build machine in any build, also one for Windows
// that has no Qt:
//
//   plomvar_xpm_to_ico <input.xpm> <output.ico>
//
// The picture keeps its size and its colours (at most 16, none transparent)
// and is written as one 4-bit image, as a 16-colour icon is on Windows.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint8_t> pixels;    // palette indices, top row first
};

// The strings of an XPM file, in order: the text between each pair of quotes.
std::vector<std::string> QuotedStrings(const std::string& file) {
    std::vector<std::string> strings;
    for (std::size_t open = file.find('"'); open != std::string::npos;) {
        const std::size_t close = file.find('"', open + 1);
        if (close == std::string::npos) {
            throw std::runtime_error("unterminated string");
        }
        strings.push_back(file.substr(open + 1, close - open - 1));
        open = file.find('"', close + 1);
    }
    return strings;
}

Picture ReadXpm(const std::string& file) {
    const std::vector<std::string> lines = QuotedStrings(file);
    Picture picture;
    int colours = 0, perPixel = 0;
    if (lines.empty() ||
        !(std::istringstream(lines[0]) >> picture.width >> picture.height >> colours >> perPixel) ||
        picture.width <= 0 || picture.width > 256 || picture.height <= 0 || picture.height > 256 ||
        perPixel <= 0 || colours <= 0 ||
        lines.size() != static_cast<std::size_t>(1 + colours + picture.height)) {
        throw std::runtime_error("not an XPM picture this tool reads");
    }
    if (colours > 16) {
        throw std::runtime_error("more than 16 colours");
    }
    std::map<std::string, std::uint8_t> index;
    for (int c = 0; c < colours; ++c) {
        const std::string& line = lines[1 + c];
        std::istringstream rest(line.substr(perPixel));
        std::string key, value;
        rest >> key >> value;
        if (key != "c" || value.size() != 7 || value[0] != '#') {
            throw std::runtime_error("colour not written as c #RRGGBB: " + line);
        }
        index[line.substr(0, perPixel)] = static_cast<std::uint8_t>(c);
        picture.palette.push_back(
            static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16)));
    }
    for (int y = 0; y < picture.height; ++y) {
        const std::string& row = lines[1 + colours + y];
        if (row.size() != static_cast<std::size_t>(picture.width * perPixel)) {
            throw std::runtime_error("row " + std::to_string(y) + " has the wrong width");
        }
        for (int x = 0; x < picture.width; ++x) {
            const auto found = index.find(row.substr(x * perPixel, perPixel));
            if (found == index.end()) {
                throw std::runtime_error("row " + std::to_string(y) + " uses an unknown colour");
            }
            picture.pixels.push_back(found->second);
        }
    }
    return picture;
}

void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Rows of a Windows bitmap are stored bottom row first, each padded to 4 bytes.
int RowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// The image as an icon stores it: a bitmap header of twice the height (the
// picture, then its mask), the palette, the 4-bit picture and the mask.
std::string IconImage(const Picture& p) {
    std::string image;
    const int pictureRow = RowBytes(p.width, 4), maskRow = RowBytes(p.width, 1);
    Put32(image, 40);  // the size of BITMAPINFOHEADER
    Put32(image, static_cast<std::uint32_t>(p.width));
    Put32(image, static_cast<std::uint32_t>(2 * p.height));
    Put16(image, 1);  // planes
    Put16(image, 4);  // bits per pixel
    Put32(image, 0);  // no compression
    Put32(image, static_cast<std::uint32_t>((pictureRow + maskRow) * p.height));
    for (int i = 0; i < 4; ++i) {
        Put32(image, 0);  // resolution and colour counts: the defaults
    }
    for (std::size_t c = 0; c < 16; ++c) {
        const std::uint32_t rgb = c < p.palette.size() ? p.palette[c] : 0;
        image += static_cast<char>(rgb & 0xFF);  // blue, green, red, unused
        image += static_cast<char>((rgb >> 8) & 0xFF);
        image += static_cast<char>((rgb >> 16) & 0xFF);
        image += '\0';
    }
    for (int y = p.height - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(pictureRow), '\0');
        for (int x = 0; x < p.width; ++x) {
            const int shift = x % 2 == 0 ? 4 : 0;  // the left pixel in the high half
            row[static_cast<std::size_t>(x / 2)] |=
                static_cast<char>(p.pixels[static_cast<std::size_t>(y * p.width + x)] << shift);
        }
        image += row;
    }
    // A mask of zeros: every pixel is opaque.
    image.append(static_cast<std::size_t>(maskRow * p.height), '\0');
    return image;
}

std::string IconFile(const Picture& p) {
    const std::string image = IconImage(p);
    std::string file;
    Put16(file, 0);  // reserved
    Put16(file, 1);  // an icon, not a cursor
    Put16(file, 1);  // one image
    file += static_cast<char>(p.width == 256 ? 0 : p.width);
    file += static_cast<char>(p.height == 256 ? 0 : p.height);
    file += static_cast<char>(16);  // colours in the palette
    file += '\0';
    Put16(file, 1);  // planes
    Put16(file, 4);  // bits per pixel
    Put32(file, static_cast<std::uint32_t>(image.size()));
    Put32(file, 6 + 16);  // where the image starts: after this directory
    return file + image;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plomvar_xpm_to_ico <input.xpm> <output.ico>\n");
        return 2;
    }
    try {
        std::ifstream input(argv[1], std::ios::binary);
        if (!input) {
            throw std::runtime_error("cannot be read");
        }
        const std::string icon = IconFile(ReadXpm(
            std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>())));
        std::ofstream output(argv[2], std::ios::binary);
        if (!(output << icon) || !output.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
