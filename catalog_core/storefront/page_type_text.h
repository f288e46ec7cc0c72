#pragma once
// The shown text of a crawled page's type ("Ürün", "Koleksiyon", "Sayfa", ...)
// in the interface language. A product page's type has its own text: the bare
// word stands for the product list elsewhere in the program.

#include <string>

namespace tessellor::storefront {

std::string page_type_text(const std::string& type);

}  // namespace tessellor::storefront
