#pragma once

#include "props/Product.h"

// A shoal prop: a product with nothing of its own.
class Fish : public Product {};
