#pragma once
// Turning downloaded bytes into a thumbnail without trusting them: the
// picture's size is read from its header before anything is decoded, and a
// picture without a readable size, or with more pixels or a longer side
// than the limits, is refused before it could take its decoded size in
// memory. Safe on any thread (QImage, not QPixmap).

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>

namespace tessellor {

struct ThumbnailDecodeLimits {
    std::int64_t max_pixels = 25'000'000;  // Shopify's own limit for an image
    int max_side = 16'384;
    int width = 480;   // the thumbnail fits within width × height,
    int height = 360;  // keeping its aspect ratio; a smaller picture keeps its size
};

// The shrunk picture, or nothing when the bytes are refused or do not decode.
std::optional<QImage> decode_thumbnail(const QByteArray& bytes, const ThumbnailDecodeLimits& limits = {});
// The picture as PNG bytes (for the thumbnail folder); empty on failure.
QByteArray thumbnail_png(const QImage& image);

}  // namespace tessellor
