// The thumbnail of the image in the Media Center's editor, against a
// loopback image server: downloaded once at a reduced width, kept in the
// window (64 pictures, first in first out) and in the thumbnail folder,
// late results dropped, and hostile pictures refused before they are
// decoded.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/thumbnail_fetch.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/media/thumbnail_image.h"
#include "desktop/media/thumbnail_view.h"
#include "tests/desktop/media_center_support.h"
#include "tests/support/process_memory.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

std::string image_id(int product, int m = 0) {
    return "gid://shopify/MediaImage/" + std::to_string(31000000000LL + product * 10 + m);
}
// The served path of image m of product i ("/files/urun-i-(m+1).jpg").
std::string file_path(int product, int m = 0) {
    return "/files/urun-" + std::to_string(product) + "-" + std::to_string(m + 1) + ".jpg";
}

TEST(ThumbnailDecode, ShrinksWithinItsBoxAndRefusesWhatItCannotTrust) {
    const auto decoded = [](const std::string& bytes) { return decode_thumbnail(QByteArray::fromStdString(bytes)); };
    const auto small = decoded(testing::png_picture(200, 100));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->size(), QSize(200, 100));  // a smaller picture keeps its size
    const auto wide = decoded(testing::png_picture(1600, 800));
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->size(), QSize(480, 240));
    const auto tall = decoded(testing::png_picture(300, 900));
    ASSERT_TRUE(tall.has_value());
    EXPECT_EQ(tall->size(), QSize(120, 360));

    EXPECT_FALSE(decoded("").has_value());
    EXPECT_FALSE(decoded("not a picture at all").has_value());
    EXPECT_FALSE(decoded(testing::png_bomb(6000, 6000)).has_value());   // 36 megapixels
    EXPECT_FALSE(decoded(testing::png_bomb(20000, 2)).has_value());     // a side too long
    const std::string whole = testing::png_picture(400, 400);
    EXPECT_FALSE(decoded(whole.substr(0, 40)).has_value());              // the header alone
}

class MediaThumbnailTest : public testing::MediaCenterFixture {
protected:
    MediaThumbnailTest() {
        connect(app);
        app._select_nav(sidebar_id_for_page(3));
    }

    // Selects the image and waits until its thumbnail request has ended.
    bool select(const std::string& id) {
        if (!page().selection->select(id)) return false;
        return wait_for_thumbnail();
    }
    bool wait_for_thumbnail() {
        return testing::pump_until(
            [&] { return app.media_preview_status_var.get() != ui_text("media.preview.loading"); }, 15000);
    }
    bool shows_picture() { return page().preview->has_picture() && app.media_preview_status_var.get().empty(); }
    int thumbnail_files() {
        int files = 0;
        const auto folder = app_paths().DATA_DIR / "media_thumbnails";
        if (!std::filesystem::exists(folder)) return 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().extension(), ".thumb") << entry.path();  // nothing half-written
            ++files;
        }
        return files;
    }
};

TEST_F(MediaThumbnailTest, TheFocusedImageShowsItsThumbnailAndIsDownloadedOnce) {
    images.put_png(file_path(0), 1600, 1600);
    ASSERT_TRUE(sync());
    ASSERT_TRUE(wait_for_thumbnail());  // the first image is selected after the sync
    ASSERT_EQ(page().selection->selected_id(), image_id(0));
    ASSERT_TRUE(shows_picture());
    EXPECT_EQ(page().preview->picture().size(), QSize(360, 360));
    const auto requests = images.requests_to(file_path(0));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "v=1767000000&width=520");
    EXPECT_EQ(requests[0].headers.at("user-agent"), THUMBNAIL_USER_AGENT);
    EXPECT_EQ(thumbnail_files(), 1);

    // An image the server does not have: the unavailable text, no picture.
    ASSERT_TRUE(select(image_id(1)));
    EXPECT_FALSE(page().preview->has_picture());
    EXPECT_EQ(app.media_preview_status_var.get(), ui_text("media.preview.unavailable"));

    // Back to the first: shown from the window's pictures, no new request.
    ASSERT_TRUE(page().selection->select(image_id(0)));
    EXPECT_TRUE(shows_picture());
    // With the window's pictures gone (a new session), the thumbnail folder serves it.
    app._media_thumbnail_cache.clear();
    ASSERT_TRUE(select(image_id(1)));
    ASSERT_TRUE(select(image_id(0)));
    EXPECT_TRUE(shows_picture());
    EXPECT_EQ(images.requests_to(file_path(0)).size(), 1u);
}

TEST_F(MediaThumbnailTest, OnlyTheLastSelectedImageShowsItsThumbnail) {
    testing::StorefrontReply slow{200, testing::png_picture(64, 64, 0xFF, 0, 0)};
    slow.content_type = "image/png";
    slow.delay_ms = 800;
    images.put(file_path(1), slow);
    images.put(file_path(2), testing::png_picture(64, 64, 0x10, 0x20, 0x30));
    ASSERT_TRUE(sync());
    ASSERT_TRUE(wait_for_thumbnail());
    ASSERT_TRUE(page().selection->select(image_id(1)));  // A: slow
    ASSERT_TRUE(testing::pump_until([&] { return images.requests_to(file_path(1)).size() == 1; }, 5000));
    ASSERT_TRUE(page().selection->select(image_id(2)));  // B: quick, chosen while A downloads
    ASSERT_TRUE(wait_for_thumbnail());
    ASSERT_TRUE(shows_picture());
    testing::pump_until([] { return false; }, 1500);  // A's answer arrives meanwhile
    ASSERT_TRUE(shows_picture());
    EXPECT_EQ(QColor(page().preview->picture().toImage().pixel(5, 5)).red(), 0x10);  // still B
    EXPECT_EQ(app._media_thumbnail_cache.find(image_id(1)), nullptr);             // A is not kept
    EXPECT_NE(app._media_thumbnail_cache.find(image_id(2)), nullptr);
}

TEST_F(MediaThumbnailTest, AnImageWithoutAnAddressIsUnavailableAtOnce) {
    {
        auto guard = backend.fake.lock();
        auto& catalog = backend.fake.catalog(testing::FAKE_SHOP);
        for (auto& node : catalog.products[2].as_object()["media"].as_array()) {
            node.as_object()["image"] = nullptr;
            catalog.find_image(json::get_string(node.as_object(), "id"))->operator[]("image") = nullptr;
        }
    }
    ASSERT_TRUE(sync());
    ASSERT_TRUE(wait_for_thumbnail());
    images.clear_log();
    ASSERT_TRUE(page().selection->select(image_id(2)));
    EXPECT_EQ(app.media_preview_status_var.get(), ui_text("media.preview.unavailable"));  // at once
    testing::pump_until([] { return false; }, 300);
    EXPECT_TRUE(images.requests().empty());
}

TEST_F(MediaThumbnailTest, HostilePicturesAreRefusedWithoutTakingTheirSizeInMemory) {
    images.put(file_path(4), testing::png_bomb(5600, 5600));  // 31 megapixels in a small file
    images.put(file_path(1), std::string(5'000'000, '\x7f'));    // past the byte cap
    images.put_redirect(file_path(2), "http://127.0.0.1:9/plain.png");
    images.put_png("/files/end.png", 300, 200);
    images.put_redirect(file_path(3), "/files/hop");
    images.put_redirect("/files/hop", "/files/end.png");
    ASSERT_TRUE(sync());
    ASSERT_TRUE(wait_for_thumbnail());  // the first image (the server has none)

    const double peak_before = testing::peak_rss_mb();
    ASSERT_TRUE(select(image_id(4)));
    EXPECT_EQ(app.media_preview_status_var.get(), ui_text("media.preview.unavailable"));
    EXPECT_LT(testing::peak_rss_mb() - peak_before, 40.0);  // decoded, it would take some 125 MB
    EXPECT_EQ(images.requests_to(file_path(4)).size(), 1u);

    for (int product : {1, 2}) {
        ASSERT_TRUE(select(image_id(product)));
        EXPECT_EQ(app.media_preview_status_var.get(), ui_text("media.preview.unavailable")) << product;
        EXPECT_FALSE(page().preview->has_picture());
    }
    ASSERT_TRUE(select(image_id(3)));  // two redirects on the same server: followed
    EXPECT_TRUE(shows_picture());
    EXPECT_EQ(page().preview->picture().size(), QSize(300, 200));
    EXPECT_EQ(thumbnail_files(), 1);  // only the good picture was kept
}

TEST_F(MediaThumbnailTest, TheSixtyFifthThumbnailPushesOutTheFirstShown) {
    for (int i = 0; i <= ThumbnailCache::CAPACITY; ++i) images.put_png("/t/" + std::to_string(i) + ".png", 8, 8);
    const auto show = [&](int i) {
        _load_selected_media_thumbnail_for_app(app, "id-" + std::to_string(i), images.url("/t/" + std::to_string(i) + ".png"));
        return wait_for_thumbnail() && shows_picture();
    };
    for (int i = 0; i < static_cast<int>(ThumbnailCache::CAPACITY); ++i) ASSERT_TRUE(show(i)) << i;
    EXPECT_EQ(app._media_thumbnail_cache.size(), ThumbnailCache::CAPACITY);
    ASSERT_TRUE(show(0));  // shown again from the cache: not renewed
    EXPECT_EQ(images.requests_to("/t/0.png").size(), 1u);
    ASSERT_TRUE(show(static_cast<int>(ThumbnailCache::CAPACITY)));
    EXPECT_EQ(app._media_thumbnail_cache.size(), ThumbnailCache::CAPACITY);
    EXPECT_EQ(app._media_thumbnail_cache.find("id-0"), nullptr);
    EXPECT_NE(app._media_thumbnail_cache.find("id-1"), nullptr);
}

}  // namespace
}  // namespace tessellor
