#include "orders/Library.h"
