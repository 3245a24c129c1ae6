#include "ui/main/main_form.h"  // the two faces never include each other
