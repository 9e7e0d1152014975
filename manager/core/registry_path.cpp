#include "manager/core/registry_path.h"
