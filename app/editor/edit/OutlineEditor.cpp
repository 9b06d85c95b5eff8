#include "OutlineEditor.h"
