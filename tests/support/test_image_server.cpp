/*
 * Writes PNG files byte by byte with zlib and hands them to the storefront server under a path.
 * Both picture kinds go through png_of, which takes one prepared row and repeats it for the whole
 * height, so a picture can only vary along its width.
 */
#include "tests/support/test_image_server.h"

#include <zlib.h>

#include <stdexcept>

namespace tessellor::testing {

namespace {

// Most significant byte first, as PNG requires: 258 becomes 00 00 01 02.
void put_u32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// The length counts the data alone, while the checksum covers the four type letters and the data.
void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put_u32(out, static_cast<std::uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

std::string header_chunk(int width, int height, std::uint8_t colour_type) {
    std::string ihdr;
    put_u32(ihdr, static_cast<std::uint32_t>(width));
    put_u32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.push_back(8);  // bit depth
    ihdr.push_back(static_cast<char>(colour_type));
    ihdr.push_back(0);  // deflate
    ihdr.push_back(0);  // adaptive filters
    ihdr.push_back(0);  // no interlace
    return ihdr;
}

// The picture's rows (each a filter byte 0 and its pixels), deflated one at a time.
std::string deflated_rows(int height, const std::string& row) {
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) throw std::runtime_error("deflateInit failed");
    std::string out;
    char buffer[64 * 1024];
    const auto pump = [&](int flush) {
        // A completely filled buffer may mean that more output is waiting, so deflate runs again
        // until it leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    };
    for (int y = 0; y < height; ++y) {
        // zlib reads the input without changing it, so the same row can be fed again each time.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = static_cast<uInt>(row.size());
        pump(Z_NO_FLUSH);
    }
    // Finishing without input flushes what deflate still holds and writes the stream's end.
    z.next_in = nullptr;
    z.avail_in = 0;
    pump(Z_FINISH);
    deflateEnd(&z);
    return out;
}

std::string png_of(int width, int height, std::uint8_t colour_type, const std::string& row) {
    // The length is given explicitly to take exactly the eight signature bytes.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    put_chunk(png, "IHDR", header_chunk(width, height, colour_type));
    put_chunk(png, "IDAT", deflated_rows(height, row));
    put_chunk(png, "IEND", {});
    return png;
}

}  // namespace

std::string png_picture(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // The leading 0 is the row's filter byte; a width of 2 gives 1 + 2 * 3 = 7 bytes.
    std::string row(1, '\0');
    for (int x = 0; x < width; ++x) {
        row.push_back(static_cast<char>(red));
        row.push_back(static_cast<char>(green));
        row.push_back(static_cast<char>(blue));
    }
    return png_of(width, height, 2, row);
}

std::string png_bomb(int width, int height) {
    // Colour type 0 is grey with one byte per pixel, so a row is width + 1 bytes, and the cast
    // keeps that sum out of int.
    return png_of(width, height, 0, std::string(static_cast<std::size_t>(width) + 1, '\0'));
}

std::string TestImageServer::put_png(const std::string& path, int width, int height, std::uint8_t red) {
    std::string bytes = png_picture(width, height, red);
    put(path, bytes);
    return bytes;
}

// The reply has status 200; other statuses need the overload that takes a whole reply.
void TestImageServer::put(const std::string& path, const std::string& bytes, const std::string& content_type) {
    StorefrontReply reply{200, bytes};
    reply.content_type = content_type;
    server_.set(path, std::move(reply));
}

}  // namespace tessellor::testing
