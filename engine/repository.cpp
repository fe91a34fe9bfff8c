/*
 * Builds the repository with a 256 x 256 Image4 and the built-in English text list.
 */
#include "engine/repository.h"

TRepository::TRepository() : Image4(256, 256), EnglishText(::EnglishText()) {}
