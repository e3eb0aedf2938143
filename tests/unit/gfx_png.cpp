// Saved graphics screens, read back with libpng.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/png.h"

#ifdef KAV_HAVE_PNG
#include <png.h>
#endif

namespace kav {
namespace {

// A unique directory for one test, removed with its contents when the object goes out of scope.
// mkdtemp writes the generated name over the X's, so the template must be a writable array.
struct Folder {
    Folder() {
        char tmpl[] = "/tmp/kav_gfx_XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const auto& e : std::filesystem::directory_iterator(path)) n.push_back(e.path().filename());
        // Directory iteration has no fixed order; sorting lets the tests compare whole lists.
        std::sort(n.begin(), n.end());
        return n;
    }
    // Makes an empty file, so a size of 0 later shows that nothing was written to it.
    void Touch(const std::string& name) const { std::fclose(std::fopen((path + "/" + name).c_str(), "w")); }
    std::string path;
};

// A screen with every colour on it: a plot-like picture and a noisy strip.
Framebuffer TestScreen() {
    Framebuffer fb;
    SetGraphMode(fb);
    // Sixteen bars of 40 pixels fill the 640 columns: colour 15 covers x 600 to 639.
    for (int c = 0; c < 16; ++c) {
        SetSolidFill(fb, c);
        Bar(fb, c * 40, 0, c * 40 + 39, 99);
    }
    SetColor(fb, gfx::Yellow);
    MoveTo(fb, 35, 300);
    // The heights jump about between y 250 and 349, so neighbouring columns are joined by steep
    // strokes: x 36 gives 1332 % 100 = 32, hence y 282.
    for (int x = 36; x < 610; ++x) LineTo(fb, x, 250 + (x * 37) % 100);
    SetColor(fb, gfx::White);
    OutTextXY(fb, 232, 33, "S P E C T R A L  P L O T");
    // The fixed seed gives the same noise on every run, and the mask keeps it within the 16
    // colours.
    std::mt19937 rng(3);
    for (int y = 460; y < 480; ++y)
        for (int x = 0; x < 640; ++x) PutPixel(fb, x, y, static_cast<int>(rng() & 15));
    return fb;
}

#ifdef KAV_HAVE_PNG
// Decodes a PNG and checks it shows fb exactly, as a 16-entry palette image.
void ExpectPngShows(const std::vector<uint8_t>& bytes, const Framebuffer& fb) {
    // The signature takes 8 bytes and the IHDR chunk 25, making 33. Inside it, bit depth and
    // colour type follow the two 4-byte sizes at offsets 16 and 20, hence 24 and 25.
    ASSERT_GT(bytes.size(), 33u);
    // IHDR: 4 bits a pixel, colour type 3 (palette).
    EXPECT_EQ(bytes[24], 4);
    EXPECT_EQ(bytes[25], 3);
    png_image image;
    // libpng's simplified API needs the struct zeroed and its version set before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
    EXPECT_EQ(image.colormap_entries, 16u);
    // Asking for RGB makes libpng look each index up in the file's palette. It must come after the
    // colour map checks, which read the stored format, and before PNG_IMAGE_SIZE, which then gives
    // 640 * 480 * 3 = 921600 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const Rgb& want = kVgaPalette[GetPixel(fb, x, y)];
            // The row stride of 0 passed above packs the rows tightly, so pixel (1, 1) starts at
            // byte 641 * 3 = 1923.
            const uint8_t* got = &rgb[(static_cast<size_t>(y) * 640 + x) * 3];
            ASSERT_TRUE(got[0] == want.r && got[1] == want.g && got[2] == want.b)
                << "pixel " << x << "," << y << " colour " << GetPixel(fb, x, y);
        }
}

TEST(GfxPng, EncodedScreenReadsBackWithThePaletteColours) {
    const Framebuffer fb = TestScreen();
    std::string why;
    const std::vector<uint8_t> bytes = EncodePng(fb, &why);
    ASSERT_FALSE(bytes.empty()) << why;
    ExpectPngShows(bytes, fb);
    // Our own encoder (builds without libpng) writes the same picture.
    ExpectPngShows(EncodePngStored(fb), fb);
}

TEST(GfxPng, SavedFileReadsBack) {
    Folder dir;
    const Framebuffer fb = TestScreen();
    const std::string path = dir.path + "/PLOT.PNG";
    std::string why;
    ASSERT_TRUE(SavePng(fb, path, &why)) << why;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::filesystem::file_size(path)));
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    ExpectPngShows(bytes, fb);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"PLOT.PNG"});   // no temporary left
}
#endif

TEST(GfxPng, FailedSavesSayWhyAndLeaveNothingBehind) {
    Folder dir;
    Framebuffer fb;
    std::string why;
    EXPECT_FALSE(SavePng(fb, dir.path + "/no/such/folder/X.PNG", &why));
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;

    // Without overwrite an existing file is kept as it was.
    const std::string taken = dir.path + "/KAV0001.PNG";
    FILE* f = std::fopen(taken.c_str(), "w");
    std::fputs("mine", f);
    std::fclose(f);
    // Emptied so that the text looked for next can only come from the second save.
    why.clear();
    EXPECT_FALSE(SavePng(fb, taken, &why, false));
    EXPECT_NE(why.find("exists"), std::string::npos) << why;
    EXPECT_EQ(std::filesystem::file_size(taken), 4u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"KAV0001.PNG"});
}

TEST(GfxPng, SnapshotsTakeTheFirstFreeNumber) {
    Folder dir;
    EXPECT_EQ(NextSnapshotName(dir.path), dir.path + "/KAV0001.PNG");
    dir.Touch("KAV0001.PNG");
    dir.Touch("KAV0003.PNG");
    EXPECT_EQ(NextSnapshotName(dir.path), dir.path + "/KAV0002.PNG");

    Framebuffer fb;
    std::string saved, why;
    ASSERT_TRUE(SaveSnapshot(fb, dir.path, &saved, &why)) << why;
    EXPECT_EQ(saved, dir.path + "/KAV0002.PNG");
    // Number 2 has just filled the gap and 3 was taken from the start, so the search runs on to 4.
    ASSERT_TRUE(SaveSnapshot(fb, dir.path, &saved, &why)) << why;
    EXPECT_EQ(saved, dir.path + "/KAV0004.PNG");
    EXPECT_GT(std::filesystem::file_size(saved), 100u);
    EXPECT_EQ(std::filesystem::file_size(dir.path + "/KAV0001.PNG"), 0u);   // untouched
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"KAV0001.PNG", "KAV0002.PNG", "KAV0003.PNG", "KAV0004.PNG"}));

    EXPECT_FALSE(SaveSnapshot(fb, dir.path + "/gone", &saved, &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace kav
