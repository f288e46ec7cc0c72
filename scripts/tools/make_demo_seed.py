#!/usr/bin/env python3
"""Writes the seed file of the demo account service: one demo account with an
active demo store (its catalog from demo_catalog.py) and a second store whose
membership is disabled.

usage: make_demo_seed.py OUTPUT.json"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import demo_catalog  # noqa: E402

DEMO_EMAIL = "demo@kestrova.test"
DEMO_PASSWORD = "tessellor-demo"
DEMO_DOMAIN = "tessellor-demo.myshopify.com"
SECOND_DOMAIN = "eski-magaza.myshopify.com"


def shop_node(shopify_id, name, domain):
    return {"id": shopify_id, "name": name, "myshopifyDomain": domain,
            "primaryDomain": {"url": f"https://{domain}", "host": domain}}


def images_of(products):
    seen, images = set(), []
    for product in products:
        for node in product["media"]:
            if node["id"] not in seen:
                seen.add(node["id"])
                images.append(node)
    return images


def seed():
    catalog = demo_catalog.make_catalog()
    products = catalog["products"]
    collections = catalog["collections"]
    titles = {c["id"]: c["title"] for c in collections}
    for product in products:
        product["collections"] = [{"id": c["id"], "title": titles[c["id"]]}
                                  for c in collections if product["id"] in c["products"]]
    return {
        "token_lifetime": 3600,
        "signup_requires_confirmation": False,
        "accounts": [{
            "email": DEMO_EMAIL, "password": DEMO_PASSWORD, "user_id": "demo-user-0001",
            "shops": [{"id": "shop-demo", "role": "owner", "status": "active"},
                      {"id": "shop-old", "role": "staff", "status": "disabled"}],
        }],
        "shops": [
            {"id": "shop-demo", "shop_domain": DEMO_DOMAIN, "shopify_shop_id": demo_catalog.SHOP_GID,
             "display_name": "Tessellor Demo Mağazası",
             "scopes": ["read_products", "write_products", "read_files", "write_files"],
             "catalog": {"shop": shop_node(demo_catalog.SHOP_GID, "Tessellor Demo Mağazası", DEMO_DOMAIN),
                         "products": products, "collections": collections,
                         "images": images_of(products), "extra": {}}},
            {"id": "shop-old", "shop_domain": SECOND_DOMAIN, "shopify_shop_id": "gid://shopify/Shop/7700200",
             "display_name": "Eski Mağaza",
             "catalog": {"shop": shop_node("gid://shopify/Shop/7700200", "Eski Mağaza", SECOND_DOMAIN),
                         "products": [], "collections": [], "images": [], "extra": {}}},
        ],
    }


if __name__ == "__main__":
    Path(sys.argv[1]).write_text(json.dumps(seed(), ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
