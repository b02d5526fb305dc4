#include "uTempDir.h"
