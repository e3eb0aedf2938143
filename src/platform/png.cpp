/*
 * Encodes the framebuffer as a 16-colour palette PNG in memory and saves it to disk. SaveSnapshot
 * gets a free name from NextSnapshotName and passes it to SavePng, which encodes the picture,
 * writes it to a temporary file beside the target and only then gives it the final name, so a
 * half-written picture never appears under that name. EncodePng uses libpng when KAV_HAVE_PNG is
 * defined and otherwise EncodePngStored, which builds chunks, checksums and zlib stream by hand.
 * After a failed save SaveSnapshot reads errno to tell a taken name from other failures.
 */
#include "platform/png.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef KAV_HAVE_PNG
#include <png.h>
#endif

namespace kav {

namespace {

// Two pixels a byte, the left one in the high half, as PNG packs 4-bit rows.
std::vector<uint8_t> PackedRows(const Framebuffer& fb, bool filterBytes) {
    // Rounded up, so an odd width keeps its last pixel: 5 pixels take 3 bytes.
    const size_t rowBytes = (static_cast<size_t>(fb.width) + 1) / 2;
    std::vector<uint8_t> out;
    out.reserve((rowBytes + (filterBytes ? 1 : 0)) * fb.height);
    for (int y = 0; y < fb.height; ++y) {
        if (filterBytes) out.push_back(0);   // filter type None
        const uint8_t* row = &fb.pixels[static_cast<size_t>(y) * fb.width];
        for (int x = 0; x < fb.width; x += 2) {
            // Pixels 3 and 12 pack to 0x3C; the missing right half of an odd row is 0.
            const uint8_t hi = row[x] & 15, lo = x + 1 < fb.width ? (row[x + 1] & 15) : 0;
            out.push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
    }
    return out;
}

// The table is built on the first call. Because the value is inverted on entry and again on exit,
// passing an earlier result as crc continues that checksum over further bytes.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Reducing at every step keeps both sums below 65521, so each fits its 16-bit half of the result.
// The single byte 1 gives a = 2, b = 2, hence 0x00020002.
uint32_t Adler32(const std::vector<uint8_t>& d) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : d) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// High byte first, the order of PNG's integers and of the zlib checksum.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the CRC also covers the four type letters but not the
// length; start marks where that range begins.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(&out[start], out.size() - start));
}

std::string SystemReason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// write() may take fewer bytes than offered, so the loop goes on from where it stopped. On failure
// errno still holds the reason for the caller.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePngStored(const Framebuffer& fb) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(fb.width));
    Put32(ihdr, static_cast<uint32_t>(fb.height));
    ihdr.insert(ihdr.end(), {4, 3, 0, 0, 0});   // 4 bits, palette, deflate, no filter, no interlace
    Chunk(out, "IHDR", ihdr);
    std::vector<uint8_t> plte;
    for (const Rgb& c : kVgaPalette) plte.insert(plte.end(), {c.r, c.g, c.b});
    Chunk(out, "PLTE", plte);

    // A zlib stream of stored deflate blocks: no compression, but any reader takes it.
    const std::vector<uint8_t> raw = PackedRows(fb, true);
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // Runs at least once, so even empty input yields the final block the stream needs.
    do {
        // A stored block has a 16-bit length. A 640 by 480 picture packs to 321 * 480 = 154080
        // bytes, giving blocks of 65535, 65535 and 23010.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Length and its complement go low byte first, unlike Put32: 23010 (0x59E2) becomes E2 59
        // 1D A6.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Taken over the unpacked rows with their filter bytes, not over the block headers.
    Put32(z, Adler32(raw));
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> EncodePng(const Framebuffer& fb, std::string* error) {
#ifdef KAV_HAVE_PNG
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(fb.width);
    image.height = static_cast<png_uint_32>(fb.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;   // libpng then writes 4 bits a pixel
    std::vector<uint8_t> colormap;
    for (const Rgb& c : kVgaPalette) colormap.insert(colormap.end(), {c.r, c.g, c.b});
    std::vector<uint8_t> indexes(fb.pixels.size());
    // Masked so that no index points past the 16 colormap entries.
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = fb.pixels[i] & 15;

    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, indexes.data(), 0, colormap.data())) {
        std::vector<uint8_t> out(size);
        if (png_image_write_to_memory(&image, out.data(), &size, 0, indexes.data(), 0,
                                      colormap.data())) {
            out.resize(size);
            return out;
        }
    }
    if (error) *error = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return {};
#else
    (void)error;
    return EncodePngStored(fb);
#endif
}

bool SavePng(const Framebuffer& fb, const std::string& path, std::string* error, bool overwrite) {
    // An empty result means the encoder failed and has already filled *error.
    const std::vector<uint8_t> bytes = EncodePng(fb, error);
    if (bytes.empty()) return false;

    // In the target's own folder, since rename() and link() cannot cross file systems.
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        if (error) *error = SystemReason(path, errno);
        return false;
    }
    ::fchmod(fd, 0644);
    // Synced before the final name is given, so that name does not come to stand for data not yet
    // on disk.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept at once because close() may change errno; a close error counts only if nothing failed
    // earlier.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) {
        // link() refuses an existing name, which keeps a snapshot from replacing a file.
        ok = overwrite ? ::rename(tmp.c_str(), path.c_str()) == 0
                       : ::link(tmp.c_str(), path.c_str()) == 0;
        err = errno;
    }
    // After link() the temporary name is a second name for the same file and must go; after a
    // successful rename() it no longer exists.
    if (!ok || !overwrite) ::unlink(tmp.c_str());
    if (!ok && error) *error = SystemReason(path, err);
    // Put back because unlink() and building the message may have changed it, and SaveSnapshot
    // tests it.
    if (!ok) errno = err;
    return ok;
}

std::string NextSnapshotName(const std::string& dir) {
    const std::string base = dir.empty() ? std::string(".") : dir;
    for (int n = 1; n <= 9999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "KAV%04d.PNG", n);
        std::string path = base + "/" + name;
        // lstat() also sees a dangling symbolic link, so its name counts as taken, as does one
        // that fails for a reason other than ENOENT.
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return path;
    }
    return {};
}

bool SaveSnapshot(const Framebuffer& fb, const std::string& dir, std::string* path, std::string* error) {
    // A name can be taken between the look and the save (another KAV in the same folder);
    // then the next one is tried.
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = NextSnapshotName(dir);
        if (name.empty()) {
            if (error) *error = "KAV0001.PNG to KAV9999.PNG are all taken";
            return false;
        }
        if (SavePng(fb, name, error, false)) {
            if (path) *path = name;
            return true;
        }
        // Only a name taken meanwhile is worth another try; other errors would just repeat.
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace kav
