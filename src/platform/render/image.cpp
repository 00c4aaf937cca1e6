/*
 * Reads and writes single pixels in a packed RGBA byte array, counts the pixels that differ from
 * the first, and saves the picture as a PNG after checking its size.
 */
#include "platform/render/image.hpp"

#include <cstring>

// The library's own initialisers trip -Wextra; they are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace qx::gfx {

glm::u8vec4 Image::pixel(int x, int y) const {
    // The cast widens the product before it can overflow int. x and y must lie inside the picture,
    // as nothing here checks them.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::set_pixel(int x, int y, glm::u8vec4 value) {
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = value.x; p[1] = value.y; p[2] = value.z; p[3] = value.w;
}

std::size_t Image::count_differing_from_first() const {
    std::size_t count = 0;
    // Starts at the second pixel; an empty picture fails the condition at once, so its data is not
    // touched.
    for (std::size_t i = 4; i + 4 <= rgba.size(); i += 4) {
        if (std::memcmp(&rgba[i], rgba.data(), 4) != 0) ++count;
    }
    return count;
}

bool write_png(const std::string& path, const Image& image, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write PNG " + path + ": " + why;
        return false;
    };
    if (image.empty()) return fail("the image is empty");
    // The members are public and can drift apart, and the writer reads height rows of width * 4
    // bytes: a 2x2 image needs exactly 16.
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return fail("pixel data does not match " + std::to_string(image.width) + "x" + std::to_string(image.height));
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        return fail("the file could not be written");
    }
    return true;
}

}  // namespace qx::gfx
