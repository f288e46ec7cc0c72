#include "catalog_core/catalog_view/derived_media.h"

#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/catalog/record_arena.h"

#include <new>

namespace tessellor {

namespace {

// About what one image of a product takes in the arena.
constexpr std::size_t BYTES_PER_PRODUCT = 2048;

}  // namespace

RecordList media_records_of_products(const RecordList& products) {
    auto snapshot = std::make_unique<RecordSnapshot>();
    RecordArena* arena = RecordArena::create(products.size() * BYTES_PER_PRODUCT);
    snapshot->arenas.push_back(arena);
    MediaIndexBuilder builder(arena->storage());
    for (const auto& p : products) {
        if (p) builder.add(*p);
    }
    std::vector<MediaIndexItem> items = builder.take();
    snapshot->placed.reserve(items.size());
    const boost::json::storage_ptr storage = arena->storage();
    for (auto& item : items) {
        // The item itself moves into the arena too; its values stay where they are.
        void* place = storage->allocate(sizeof(json::object), alignof(json::object));
        snapshot->placed.push_back(new (place) json::object(std::move(item)));
    }
    items.clear();
    arena->seal();
    return share_snapshot(std::move(snapshot));
}

}  // namespace tessellor
