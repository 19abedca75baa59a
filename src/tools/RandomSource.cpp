/*
 * Supplies the shared random source, a stateless wrapper around Qt's global generator.
 */
#include "tools/RandomSource.h"

#include <QRandomGenerator>

namespace tools {

namespace {
class SystemRandom : public RandomSource {
public:
    // With one choice or none the answer is 0 and nothing is drawn.
    int below(int n) override { return n <= 1 ? 0 : static_cast<int>(QRandomGenerator::global()->bounded(n)); }
};
} // namespace

RandomSource& RandomSource::standard()
{
    static SystemRandom random;
    return random;
}

} // namespace tools
