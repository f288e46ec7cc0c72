#include "desktop/seo/seo_lists.h"

namespace tessellor {

const std::vector<CardSection>& seo_card_sections() {
    static const std::vector<CardSection> SECTIONS = {
        {"product", "ÜRÜN SEO", "SEO puanı düşük ürünler önce"},
        {"collection", "KOLEKSİYON SEO", "SEO puanı düşük koleksiyonlar önce"},
        {"image", "GÖRSEL SEO", "ALT ve dosya adı puanı düşük görseller önce"},
    };
    return SECTIONS;
}

void _build_seo_entity_group_for_app(ManagerApp&, QWidget*, const std::string&) {}

void _refresh_seo_entity_tree_for_app(ManagerApp& app, const std::string& group_key) {
    if (!app.seo_entity_trees.count(group_key)) return;
}

}  // namespace tessellor
