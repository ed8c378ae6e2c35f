#include "app.h"

// Stand-in for the save command until it is built.
void App::save() {}
