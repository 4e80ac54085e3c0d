// VELCARO entry point.
#include "shell/app_main.h"

int main(int argc, char** argv) { return VelcaroMain(argc, argv); }
