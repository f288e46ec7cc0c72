#pragma once
// Image addresses on 127.0.0.1 over real TLS for the thumbnail tests: PNG
// pictures of a given size and colour, a decompression bomb (a small file
// whose picture decodes to hundreds of megabytes), bodies of any bytes,
// redirects and slow replies, with a log of every request. Built on the
// test storefront's server.

#include "tests/support/test_storefront.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessellor::testing {

// A PNG file of a picture filled with one colour (8-bit RGB).
std::string png_picture(int width, int height, std::uint8_t red = 0x41, std::uint8_t green = 0x66,
                        std::uint8_t blue = 0xF5);
// A valid PNG of width × height grey pixels, all 0: its compressed size is a
// tiny part of what decoding it would need (width × height bytes and more).
// Written row by row, so making it needs little memory.
std::string png_bomb(int width, int height);

class TestImageServer {
public:
    TestImageServer() = default;

    std::string base_url() const { return server_.base_url(); }
    std::string url(const std::string& path) const { return server_.base_url() + path; }
    std::filesystem::path ca_file() const { return server_.ca_file(); }

    // Serves a PNG picture at the path (any query); returns its bytes.
    std::string put_png(const std::string& path, int width, int height, std::uint8_t red = 0x41);
    // Serves bytes at the path with the content type.
    void put(const std::string& path, const std::string& bytes, const std::string& content_type = "image/png");
    void put(const std::string& path, StorefrontReply reply) { server_.set(path, std::move(reply)); }
    void put_redirect(const std::string& path, const std::string& location, int status = 302) {
        server_.set_redirect(path, status, location);
    }

    std::vector<StorefrontRequest> requests() const { return server_.requests(); }
    std::vector<StorefrontRequest> requests_to(const std::string& path) const { return server_.requests_to(path); }
    void clear_log() { server_.clear_log(); }

private:
    TestStorefront server_;
};

}  // namespace tessellor::testing
