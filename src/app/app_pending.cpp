#include "app.h"

// Stand-in for the print command until it is built.
void App::print() {}
