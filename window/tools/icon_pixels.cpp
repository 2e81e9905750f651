// Build-time tool: writes the C++ source of window/icon_pixels.h's pixels from a PNG.
// Usage: icon_pixels IMAGE.png OUT.cpp
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pixels IMAGE.png OUT.cpp\n");
        return 2;
    }
    const QImage image = QImage(argv[1]).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != QSize(128, 128)) {
        std::fprintf(stderr, "icon_pixels: %s is not a 128 by 128 image\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out,
                 "// Made by icon_pixels from %s; do not edit.\n"
                 "#include \"window/icon_pixels.h\"\n\n"
                 "const std::uint32_t ui::iconPixels[iconSize * iconSize] = {\n",
                 argv[1]);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            std::fprintf(out, "0x%08x,%c", row[x], x % 8 == 7 ? '\n' : ' ');
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
