#!/usr/bin/env python3
"""The demo store's catalog: a few hundred products with variants and images,
and manual and smart collections, in Turkish and English, as the Shopify
records the program's read documents return. Deterministic for a given seed."""
import random

SHOP_GID = "gid://shopify/Shop/7700100"

# (Turkish type, English type, category gid, category name, full name, vendors, option name, option values)
FAMILIES = [
    ("Tişört", "T-Shirt", "gid://shopify/TaxonomyCategory/aa-1-13-8", "T-Shirts",
     "Apparel & Accessories > Clothing > Clothing Tops > T-Shirts",
     ["Anadolu Tekstil", "Kuzey Wear"], "Beden", ["S", "M", "L", "XL"]),
    ("Kazak", "Sweater", "gid://shopify/TaxonomyCategory/aa-1-13-12", "Sweaters",
     "Apparel & Accessories > Clothing > Clothing Tops > Sweaters",
     ["Anadolu Tekstil", "Nordic Knit"], "Beden", ["S", "M", "L"]),
    ("Kupa", "Mug", "gid://shopify/TaxonomyCategory/hg-11-10-6", "Mugs",
     "Home & Garden > Kitchen & Dining > Tableware > Drinkware > Mugs",
     ["Çini Atölyesi", "Harbor Ceramics"], "Renk", ["Beyaz", "Lacivert", "Turkuaz"]),
    ("Yastık Kılıfı", "Cushion Cover", "gid://shopify/TaxonomyCategory/hg-3-24", "Throw Pillows",
     "Home & Garden > Decor > Throw Pillows",
     ["Ev Hali", "Loom & Co"], "Renk", ["Krem", "Hardal", "Zeytin"]),
    ("Sabun", "Soap", "gid://shopify/TaxonomyCategory/hb-3-2-10", "Bar Soap",
     "Health & Beauty > Personal Care > Cosmetics > Bath & Body > Bar Soap",
     ["Ege Doğal", "Olive Grove"], "Koku", ["Zeytin", "Lavanta", "Defne"]),
    ("Çanta", "Bag", "gid://shopify/TaxonomyCategory/aa-5-4", "Tote Bags",
     "Apparel & Accessories > Handbags, Wallets & Cases > Handbags > Tote Bags",
     ["Kuzey Wear", "Canvas Lane"], "Renk", ["Siyah", "Bej"]),
    ("Defter", "Notebook", "gid://shopify/TaxonomyCategory/os-4-5", "Notebooks & Notepads",
     "Office Supplies > Paper Products > Notebooks & Notepads",
     ["Kâğıt Evi", "Paper Trail"], "Boyut", ["A5", "A4"]),
    ("Çay", "Tea", "gid://shopify/TaxonomyCategory/fb-2-14", "Tea & Infusions",
     "Food, Beverages & Tobacco > Beverages > Tea & Infusions",
     ["Rize Bahçeleri", "Leaf & Kettle"], "Gramaj", ["100 g", "250 g", "500 g"]),
]

TR_ADJ = ["Organik", "El Yapımı", "Klasik", "Yumuşak", "Doğal", "Günlük", "Premium", "Minimal", "Vintage",
          "Çizgili", "Desenli", "Sade", "Şık", "Hafif", "Geleneksel"]
EN_ADJ = ["Organic", "Handmade", "Classic", "Soft", "Natural", "Everyday", "Premium", "Minimal", "Vintage",
          "Striped", "Patterned", "Plain", "Elegant", "Light", "Traditional"]
TR_NOUN = ["İstanbul", "Kapadokya", "Bodrum", "Karadeniz", "Ege", "Boğaz", "Lale", "Nar", "Zeytin", "Çınar",
           "Galata", "Efes", "Toros", "Uludağ", "Van"]
EN_NOUN = ["Harbor", "Meadow", "Summit", "Coast", "River", "Orchard", "Willow", "Maple", "Aurora", "Cedar",
           "Canyon", "Harvest", "Lighthouse", "Prairie", "Atlas"]

TAGS_TR = ["yeni", "indirim", "yaz", "kış", "hediye", "çok satan", "el yapımı", "organik"]
TAGS_EN = ["new", "sale", "summer", "winter", "gift", "bestseller", "handmade", "organic"]

SLUG_MAP = str.maketrans({"ç": "c", "ğ": "g", "ı": "i", "ö": "o", "ş": "s", "ü": "u", "â": "a", "İ": "i",
                          "Ç": "c", "Ğ": "g", "Ö": "o", "Ş": "s", "Ü": "u"})


def slug(text):
    out = []
    for ch in text.translate(SLUG_MAP).lower():
        out.append(ch if ch.isascii() and ch.isalnum() else "-")
    return "-".join(part for part in "".join(out).split("-") if part)


def stamp(day, minute):
    return f"2026-{1 + day // 28:02d}-{1 + day % 28:02d}T{minute // 60 % 24:02d}:{minute % 60:02d}:00Z"


def make_product(rng, index, turkish):
    family = rng.choice(FAMILIES)
    tr_type, en_type, cat_id, cat_name, cat_full, vendors, option, values = family
    adj_i = rng.randrange(len(TR_ADJ))
    noun_i = rng.randrange(len(TR_NOUN))
    if turkish:
        title = f"{TR_ADJ[adj_i]} {TR_NOUN[noun_i]} {tr_type}"
        ptype = tr_type
        tags = rng.sample(TAGS_TR, rng.randint(0, 3))
        body = (f"<p>{title}, {rng.choice(vendors)} tarafından özenle hazırlandı. "
                f"Günlük kullanım için dayanıklı ve şık bir {tr_type.lower()}.</p>"
                f"<ul><li>Yerli üretim</li><li>Kolay bakım</li></ul>")
    else:
        title = f"{EN_ADJ[adj_i]} {EN_NOUN[noun_i]} {en_type}"
        ptype = en_type
        tags = rng.sample(TAGS_EN, rng.randint(0, 3))
        body = (f"<p>The {title} is made with care by {rng.choice(vendors)}. "
                f"A durable, good-looking {en_type.lower()} for every day.</p>"
                f"<ul><li>Responsibly made</li><li>Easy care</li></ul>")
    pid = 8800000000 + index
    handle = f"{slug(title)}-{index}"
    created = stamp(index % 200, index * 7)
    updated = stamp(200 + index % 120, index * 11)
    seo_title = "" if index % 5 == 0 else title[:70]
    seo_desc = "" if index % 4 == 0 else (body.replace("<p>", "").split("</p>")[0])[:155]
    variant_values = values[: rng.randint(1, len(values))]
    base_price = rng.choice([89.9, 149.0, 199.9, 249.5, 349.0, 59.0, 39.9, 499.0])
    variants = []
    for v_i, value in enumerate(variant_values):
        vid = 46000000000 + index * 10 + v_i
        sku = f"TL-{index:04d}-{v_i + 1}"
        if index % 37 == 0 and v_i == 0:
            sku = "TL-0001-1"  # a repeated code for the cleaner to find
        variants.append({
            "id": f"gid://shopify/ProductVariant/{vid}",
            "title": value,
            "sku": "" if index % 23 == 0 else sku,
            "barcode": "" if index % 3 == 0 else f"869{index:06d}{v_i:03d}",
            "price": f"{base_price:.2f}",
            "compareAtPrice": f"{base_price * 1.25:.2f}" if index % 6 == 0 else None,
            "inventoryQuantity": rng.randint(0, 80),
            "selectedOptions": [{"name": option, "value": value}],
        })
    image_count = 0 if index % 29 == 0 else rng.randint(1, 3)
    media = []
    for m_i in range(image_count):
        mid = 31000000000 + index * 10 + m_i
        name = f"{handle}-{m_i + 1}.jpg" if m_i or index % 7 else f"IMG_{4000 + index}.JPG"
        alt = "" if (index + m_i) % 4 == 0 else (f"{title} görseli {m_i + 1}" if turkish else f"{title} photo {m_i + 1}")
        media.append({
            "id": f"gid://shopify/MediaImage/{mid}",
            "alt": alt,
            "mediaContentType": "IMAGE",
            "status": "READY",
            "fileStatus": "READY",
            "mimeType": "image/jpeg",
            "image": {"url": f"https://cdn.shopify.com/s/files/1/0770/0100/files/{name}?v=1767000000",
                      "width": 1600, "height": 1600},
        })
    status = "ACTIVE" if index % 9 else ("DRAFT" if index % 2 else "ARCHIVED")
    return {
        "id": f"gid://shopify/Product/{pid}",
        "legacyResourceId": str(pid),
        "title": title,
        "handle": handle,
        "status": status,
        "vendor": rng.choice(vendors) if index % 31 else rng.choice(vendors).upper(),
        "productType": ptype,
        "tags": tags,
        "totalInventory": sum(v["inventoryQuantity"] for v in variants),
        "createdAt": created,
        "updatedAt": updated,
        "descriptionHtml": "" if index % 17 == 0 else body,
        "seo": {"title": seo_title or None, "description": seo_desc or None},
        "category": None if index % 13 == 0 else {"id": cat_id, "name": cat_name, "fullName": cat_full},
        "options": [{"id": f"gid://shopify/ProductOption/{pid}1", "name": option, "position": 1,
                     "values": variant_values,
                     "optionValues": [{"id": f"gid://shopify/ProductOptionValue/{pid}{i}", "name": v,
                                       "hasVariants": True} for i, v in enumerate(variant_values)]}],
        "variants": variants,
        "media": media,
    }


def make_collections(products):
    by_type = {}
    for p in products:
        by_type.setdefault(p["productType"], []).append(p["id"])
    collections = []
    manual = [
        ("Yeni Sezon", "Yeni sezonun seçkin ürünleri.", lambda i, p: i % 4 == 0),
        ("Editörün Seçimi", "Ekibimizin en sevdiği ürünler.", lambda i, p: i % 11 == 0),
        ("Gift Ideas", "Hand-picked gifts for every occasion.", lambda i, p: i % 7 == 1),
        ("Boş Koleksiyon", "", lambda i, p: False),
    ]
    smart = [
        ("İndirimdekiler", [("TAG", "EQUALS", "indirim")], False),
        ("On Sale", [("TAG", "EQUALS", "sale")], False),
        ("Çini Atölyesi Ürünleri", [("VENDOR", "EQUALS", "Çini Atölyesi")], False),
        ("Tea & Kupa", [("TYPE", "EQUALS", "Tea"), ("TYPE", "EQUALS", "Kupa")], True),
        ("Uygun Fiyatlılar", [("VARIANT_PRICE", "LESS_THAN", "100")], False),
    ]
    number = 0

    def base(title, description, updated_day):
        nonlocal number
        number += 1
        cid = 5100000000 + number
        handle = slug(title)
        return {
            "id": f"gid://shopify/Collection/{cid}",
            "legacyResourceId": str(cid),
            "title": title,
            "handle": handle,
            "descriptionHtml": f"<p>{description}</p>" if description else "",
            "updatedAt": stamp(250 + updated_day, number * 13),
            "sortOrder": "BEST_SELLING" if number % 2 else "MANUAL",
            "templateSuffix": None,
            "seo": {"title": title if number % 3 else None, "description": description or None},
            "image": None if number % 2 else {
                "url": f"https://cdn.shopify.com/s/files/1/0770/0100/collections/{handle}.jpg",
                "altText": title if number % 4 else None, "width": 1200, "height": 800},
        }

    for title, description, pick in manual:
        c = base(title, description, number)
        c["ruleSet"] = None
        c["products"] = [p["id"] for i, p in enumerate(products) if pick(i, p)]
        c["productsCount"] = {"count": len(c["products"]), "precision": "EXACT"}
        collections.append(c)
    for title, rules, disjunctive in smart:
        c = base(title, "", number)
        c["ruleSet"] = {"appliedDisjunctively": disjunctive, "rules": [
            {"column": column, "relation": relation, "condition": condition,
             "conditionObject": {"value": condition}} for column, relation, condition in rules]}
        members = [p["id"] for p in products if _matches(p, rules, disjunctive)]
        c["products"] = members
        c["productsCount"] = {"count": len(members), "precision": "EXACT"}
        collections.append(c)
    return collections


def _matches(product, rules, disjunctive):
    def one(rule):
        column, relation, condition = rule
        if column == "TAG":
            return condition in product["tags"]
        if column == "VENDOR":
            return product["vendor"] == condition
        if column == "TYPE":
            return product["productType"] == condition
        if column == "VARIANT_PRICE":
            return any(float(v["price"]) < float(condition) for v in product["variants"])
        return False
    results = [one(r) for r in rules]
    return any(results) if disjunctive else all(results)


def make_catalog(count=320, seed=54):
    rng = random.Random(seed)
    products = [make_product(rng, i + 1, turkish=(i % 3 != 2)) for i in range(count)]
    return {"products": products, "collections": make_collections(products)}
