#include "PasteParagraph.h"
