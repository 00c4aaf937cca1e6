/*
 * Checks the in-memory image and its PNG output: counting the pixels unlike the first, and writing
 * a file or reporting an error that names the path and the cause. The files go into a directory
 * under the system's temporary path, removed at the end.
 */
#include "platform/render/image.hpp"

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

TEST(Image, CountsPixelsThatDifferFromTheFirst) {
    qx::gfx::Image image(4, 3);
    EXPECT_EQ(image.count_differing_from_first(), 0u);
    image.set_pixel(3, 2, {0, 0, 0, 1});
    image.set_pixel(1, 0, {9, 0, 0, 0});
    EXPECT_EQ(image.count_differing_from_first(), 2u);
    EXPECT_EQ(image.pixel(3, 2), glm::u8vec4(0, 0, 0, 1));
}

TEST(Image, WritesPngAndNamesThePathOnFailure) {
    const auto dir = std::filesystem::temp_directory_path() / "qx_image_test";
    std::filesystem::create_directories(dir);
    qx::gfx::Image image(2, 2);
    image.set_pixel(0, 0, {255, 0, 0, 255});
    const std::string path = (dir / "ok.png").string();
    std::string error;
    ASSERT_TRUE(qx::gfx::write_png(path, image, &error)) << error;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[4] = {};
    EXPECT_EQ(std::fread(magic, 1, 4, f), 4u);
    std::fclose(f);
    // A PNG starts with the byte 0x89 and then the letters PNG, so the first letter is at index 1.
    EXPECT_EQ(magic[1], 'P');

    const std::string missing = (dir / "no_such_dir" / "x.png").string();
    // The same error string serves all the failures, so each must replace the old text and not
    // append to it.
    EXPECT_FALSE(qx::gfx::write_png(missing, image, &error));
    EXPECT_EQ(error, "cannot write PNG " + missing + ": the file could not be written");
    EXPECT_FALSE(qx::gfx::write_png(path, qx::gfx::Image{}, &error));
    EXPECT_EQ(error, "cannot write PNG " + path + ": the image is empty");
    qx::gfx::Image torn(2, 2);
    // One element short of 2x2: encoding by width and height alone would read past the end.
    torn.rgba.pop_back();
    EXPECT_FALSE(qx::gfx::write_png(path, torn, &error));
    EXPECT_EQ(error, "cannot write PNG " + path + ": pixel data does not match 2x2");
    std::filesystem::remove_all(dir);
}

}  // namespace
