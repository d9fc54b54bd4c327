#include "model/model_settings.h"

std::string model_title;
int saved_symmetry_word = 0;
int charged_type_count = 0;
