#include "table/Library.h"
