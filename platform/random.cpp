/*
 * Draws numbers from one shared generator, or from a replacement function while one is set.
 */
#include "platform/random.hpp"

#include <random>
#include <utility>

namespace platform {
namespace {

std::mt19937_64 &generator()
{
    // Created and seeded on first use, then kept for every later call.
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

std::function<double()> &replacement()
{
    static std::function<double()> source;
    return source;
}

} // namespace

double uniform_random()
{
    if (replacement())
        return replacement()();
    // 53 random bits scaled into [0, 1): never 1.0, unlike some
    // generate_canonical implementations.
    return double(generator()() >> 11) * 0x1.0p-53;
}

// Does not touch a replacement source, whose numbers stay its own.
void seed_random(std::uint64_t seed) { generator().seed(seed); }

std::function<double()> set_random_source(std::function<double()> source)
{
    return std::exchange(replacement(), std::move(source));
}

} // namespace platform
