#pragma once
// RGBA8 pictures, rows top to bottom: screenshots, rendered text, UI textures.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/ext/vector_uint4_sized.hpp>

namespace qx::gfx {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    glm::u8vec4 pixel(int x, int y) const;
    void set_pixel(int x, int y, glm::u8vec4 value);
    // Pixels whose alpha or colour differs from the first pixel: zero for a blank picture.
    std::size_t count_differing_from_first() const;
};

// Writes a PNG; on failure returns false and says why, naming the path, in *error.
bool write_png(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace qx::gfx
