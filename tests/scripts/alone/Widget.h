/*
 * Gives Widget a size that starts at 3 without being set.
 */
#pragma once

struct Widget {
    int size = 3;
};
