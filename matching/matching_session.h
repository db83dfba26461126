// The binding and the four filters together: the one place that ends matching,
// for the picker's close, ZelvoCheck and the tests.
#pragma once

// Releases the patterns the filters kept from their last passes, then unbinds
// the libraries that made them; harmless when nothing is bound.
void UnloadMatching();
