// A small mutation fuzzer for tests: starts from valid seed inputs and feeds
// a target with byte flips, random bytes, inserted tokens, deletions,
// truncations, duplications and splices of two inputs, for a bounded time,
// from a fixed seed. Inputs the target accepts join the pool, so later
// mutations start from inputs that already got far.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

class MutationFuzzer {
public:
    explicit MutationFuzzer(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 1) {}

    // Seeds stay in the pool for the whole run; accepted inputs fill the rest.
    void addSeed(Bytes b) {
        _pool.push_back(std::move(b));
        _seeds = _pool.size();
    }
    void addToken(const std::string& t) { _tokens.push_back(bytesOf(t)); }

    // The target returns true when it accepted the input (it parsed).
    struct Stats {
        uint64_t runs = 0;
        uint64_t accepted = 0;
        size_t poolSize = 0;
    };
    Stats run(const std::function<bool(const Bytes&)>& target, double seconds, uint64_t maxRuns = ~0ull) {
        Stats st;
        // Every seed as it is first.
        for (const Bytes& b : _pool) {
            if (target(b)) ++st.accepted;
            ++st.runs;
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (st.runs < maxRuns) {
            if ((st.runs & 15) == 0 && std::chrono::steady_clock::now() >= until) break;
            Bytes input = mutate();
            bool ok = target(input);
            ++st.runs;
            if (ok) {
                ++st.accepted;
                if (_pool.size() < kMaxPool) _pool.push_back(std::move(input));
                else if (kMaxPool > _seeds) _pool[_seeds + next() % (kMaxPool - _seeds)] = std::move(input);
            }
        }
        st.poolSize = _pool.size();
        return st;
    }

    static double secondsPerTarget() {
        const char* s = std::getenv("MW_FUZZ_SECONDS");
        double v = s ? std::atof(s) : 0;
        return v > 0 ? v : 2.0;
    }

    Bytes mutate() {
        // A quarter of the time start again from a seed, so every kind of
        // seed keeps being explored however the pool grows.
        Bytes b;
        if (!_pool.empty()) b = (_seeds && next() % 4 == 0) ? _pool[next() % _seeds] : _pool[next() % _pool.size()];
        int ops = 1 + static_cast<int>(next() % 6);
        for (int i = 0; i < ops; ++i) mutateOnce(b);
        if (b.size() > kMaxInput) b.resize(kMaxInput);
        return b;
    }

private:
    static constexpr size_t kMaxPool = 256;
    static constexpr size_t kMaxInput = 1u << 20;

    uint64_t next() {  // splitmix64
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t pos(const Bytes& b, bool end = false) { return b.empty() ? 0 : next() % (b.size() + (end ? 1 : 0)); }

    void mutateOnce(Bytes& b) {
        static const uint8_t interesting[] = {0, 1, 0x7f, 0x80, 0xff, '<', '>', '/', '"', '&', ';', '=', '-', '9', '.', 'e'};
        switch (next() % 10) {
            case 0:  // flip a bit
                if (!b.empty()) b[pos(b)] ^= static_cast<uint8_t>(1u << (next() % 8));
                break;
            case 1:  // random byte
                if (!b.empty()) b[pos(b)] = static_cast<uint8_t>(next());
                break;
            case 2:  // interesting byte
                if (!b.empty()) b[pos(b)] = interesting[next() % sizeof interesting];
                break;
            case 3: {  // insert random bytes
                size_t at = pos(b, true), n = 1 + next() % 8;
                for (size_t i = 0; i < n; ++i) b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(next()));
                break;
            }
            case 4: {  // insert a token
                if (_tokens.empty()) break;
                const Bytes& t = _tokens[next() % _tokens.size()];
                size_t at = pos(b, true);
                b.insert(b.begin() + static_cast<long>(at), t.begin(), t.end());
                break;
            }
            case 5: {  // delete a range
                if (b.empty()) break;
                size_t at = pos(b), n = 1 + next() % std::min<size_t>(64, b.size() - at);
                b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
                break;
            }
            case 6:  // truncate
                b.resize(pos(b, true));
                break;
            case 7: {  // duplicate a range in place
                if (b.empty()) break;
                size_t at = pos(b), n = 1 + next() % std::min<size_t>(256, b.size() - at);
                Bytes part(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
                size_t to = pos(b, true);
                b.insert(b.begin() + static_cast<long>(to), part.begin(), part.end());
                break;
            }
            case 8: {  // splice: head of this input, tail of another
                if (_pool.empty()) break;
                const Bytes& o = _pool[next() % _pool.size()];
                size_t cut = pos(b, true), from = pos(o, true);
                b.resize(cut);
                b.insert(b.end(), o.begin() + static_cast<long>(from), o.end());
                break;
            }
            default: {  // overwrite a few bytes with a run of one value
                if (b.empty()) break;
                size_t at = pos(b), n = 1 + next() % std::min<size_t>(16, b.size() - at);
                uint8_t v = interesting[next() % sizeof interesting];
                for (size_t i = 0; i < n; ++i) b[at + i] = v;
                break;
            }
        }
    }

    uint64_t _state;
    size_t _seeds = 0;
    std::vector<Bytes> _pool;
    std::vector<Bytes> _tokens;
};

}  // namespace fuzz
