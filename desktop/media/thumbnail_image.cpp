#include "desktop/media/thumbnail_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QSize>

namespace tessellor {

std::optional<QImage> decode_thumbnail(const QByteArray& bytes, const ThumbnailDecodeLimits& limits) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The header's size, read before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    if (size.width() > limits.max_side || size.height() > limits.max_side) return std::nullopt;
    if (static_cast<std::int64_t>(size.width()) * size.height() > limits.max_pixels) return std::nullopt;
    QSize target = size;
    if (target.width() > limits.width || target.height() > limits.height) {
        target.scale(limits.width, limits.height, Qt::KeepAspectRatio);
        target = target.expandedTo(QSize(1, 1));
        // Formats that can decode at a smaller scale do so; the others are
        // decoded whole (within the limits above) and shrunk.
        reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    if (image.width() > limits.width || image.height() > limits.height) {
        image = image.scaled(limits.width, limits.height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QByteArray thumbnail_png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
    return bytes;
}

}  // namespace tessellor
