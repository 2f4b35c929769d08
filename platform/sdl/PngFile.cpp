// PNG reading and writing with stb_image.
#include "platform/sdl/PngFile.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstring>

bool PngFile::Read(const std::filesystem::path& file, PngImage& out) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb convert any PNG to RGBA, so the buffer holds w * h * 4 bytes
    // whatever n reports.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool PngFile::Write(const std::filesystem::path& file, const PngImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    // The last argument is the row stride in bytes: rows lie tightly packed, so rgba must hold
    // width * height * 4 bytes.
    return stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}
