// Turns the hand-drawn XPM icons into the Windows icon file (ICO) that the
// program's resources carry, so that only the XPMs are ever edited. Plain
// C++, so that it builds for the build machine in any build, also one for
// Windows that has no Qt:
//
//   plomvar_xpm_to_ico <output.ico> <size>:<scale>:<drawing.xpm> ...
//
// Each argument after the first makes one image of the file, `size` pixels
// square: the drawing scaled by the whole factor `scale` without smoothing,
// centred, with the pixels around it transparent. A drawing keeps its colours
// (at most 16, none transparent), and each image is written with 4 bits a
// pixel, as a 16-colour icon is on Windows.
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
    std::vector<bool> transparent;       // by pixel, as `pixels`; empty when none is

    bool Transparent(int x, int y) const {
        return !transparent.empty() && transparent[static_cast<std::size_t>(y * width + x)];
    }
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

// `drawing` scaled by `scale` and centred on a transparent square of `size` pixels.
Picture Framed(const Picture& drawing, int scale, int size) {
    const int shown = drawing.width * scale;
    const int margin = (size - shown) / 2;
    if (scale < 1 || drawing.width != drawing.height || shown > size || size > 256) {
        throw std::runtime_error("does not make an icon of " + std::to_string(size) + " pixels");
    }
    Picture framed;
    framed.width = framed.height = size;
    framed.palette = drawing.palette;
    framed.pixels.assign(static_cast<std::size_t>(size * size), 0);
    framed.transparent.assign(static_cast<std::size_t>(size * size), true);
    for (int y = 0; y < shown; ++y) {
        for (int x = 0; x < shown; ++x) {
            const auto at = static_cast<std::size_t>((margin + y) * size + margin + x);
            framed.pixels[at] =
                drawing.pixels[static_cast<std::size_t>(y / scale * drawing.width + x / scale)];
            framed.transparent[at] = false;
        }
    }
    return framed;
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
// picture, then its mask), the palette, the 4-bit picture and the mask, in
// which a set bit shows what lies behind the icon. A transparent pixel is
// black in the picture, so that the screen behind it is left as it is.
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
    for (int y = p.height - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(maskRow), '\0');
        for (int x = 0; x < p.width; ++x) {
            if (p.Transparent(x, y)) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        image += row;
    }
    return image;
}

// An icon file: its directory, one entry an image, then the images.
std::string IconFile(const std::vector<Picture>& pictures) {
    std::string directory, images;
    Put16(directory, 0);  // reserved
    Put16(directory, 1);  // an icon, not a cursor
    Put16(directory, static_cast<unsigned>(pictures.size()));
    const std::size_t entrySize = 16;
    std::size_t offset = 6 + entrySize * pictures.size();
    for (const Picture& p : pictures) {
        const std::string image = IconImage(p);
        directory += static_cast<char>(p.width == 256 ? 0 : p.width);
        directory += static_cast<char>(p.height == 256 ? 0 : p.height);
        directory += static_cast<char>(16);  // colours in the palette
        directory += '\0';
        Put16(directory, 1);  // planes
        Put16(directory, 4);  // bits per pixel
        Put32(directory, static_cast<std::uint32_t>(image.size()));
        Put32(directory, static_cast<std::uint32_t>(offset));
        offset += image.size();
        images += image;
    }
    return directory + images;
}

std::string ReadFile(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        throw std::runtime_error(path + ": cannot be read");
    }
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// One image from "<size>:<scale>:<drawing.xpm>".
Picture Image(const std::string& argument) {
    const std::size_t first = argument.find(':');
    const std::size_t second = argument.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
        throw std::runtime_error(argument + ": not <size>:<scale>:<drawing.xpm>");
    }
    const std::string path = argument.substr(second + 1);
    try {
        return Framed(ReadXpm(ReadFile(path)),
                      std::stoi(argument.substr(first + 1, second - first - 1)),
                      std::stoi(argument.substr(0, first)));
    } catch (const std::logic_error&) {  // a size or scale that is no number
        throw std::runtime_error(argument + ": not <size>:<scale>:<drawing.xpm>");
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: plomvar_xpm_to_ico <output.ico> <size>:<scale>:<drawing.xpm> ...\n");
        return 2;
    }
    try {
        std::vector<Picture> pictures;
        for (int i = 2; i < argc; ++i) {
            pictures.push_back(Image(argv[i]));
        }
        const std::string icon = IconFile(pictures);
        std::ofstream output(argv[1], std::ios::binary);
        if (!(output << icon) || !output.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plomvar_xpm_to_ico: %s\n", e.what());
        return 1;
    }
    return 0;
}
