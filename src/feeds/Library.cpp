#include "feeds/Library.h"
