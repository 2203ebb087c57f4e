#pragma once

#include "props/ProductType.h"

// A quantity of one product, and whether whoever carries it is done with it.
struct CountableProduct {
    CountableProduct(ProductType type, int count, bool done)
        : _type(type), _count(count), _done(done) {}

    ProductType _type = ProductType::None;
    int _count = 0;
    bool _done = false;
};
