// A count and the word for what it counts, worded one way by every program.
#pragma once

#include <string>

// "event" or "events": the word for `count` of a thing, for texts that name
// the count elsewhere or not at all.
template <typename Count> const char *plural_word(Count count, const char *one, const char *many)
{
    return count == 1 ? one : many;
}

// "1 event", "2 events".
template <typename Count> std::string plural(Count count, const char *one, const char *many)
{
    return std::to_string(count) + " " + plural_word(count, one, many);
}
