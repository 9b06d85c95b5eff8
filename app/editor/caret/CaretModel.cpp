#include "CaretModel.h"
