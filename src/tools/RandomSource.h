#pragma once

namespace tools {

// Where the text machine's synonym picks come from; tests hand in a scripted one.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number drawn uniformly from 0 to n-1 (n >= 1).
    virtual int below(int n) = 0;

    // The program's generator, seeded by the system once per run, so runs pick differently.
    static RandomSource& standard();
};

} // namespace tools
