// PNG files: reading sprites and test screenshots, writing screenshots.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
    // The pixel at (x, y) counted from the top left.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class PngFile {
public:
    static bool Read(const std::filesystem::path& file, PngImage& out);
    static bool Write(const std::filesystem::path& file, const PngImage& image);
};
