#include "tools/Library.h"
