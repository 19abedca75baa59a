#include "shop/Library.h"
