#include "app.h"

// Stand-ins for the save and print commands until they are built.
void App::save() {}
void App::print() {}
