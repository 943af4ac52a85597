// Serving each embedded asset: lookup plus a fresh Brotli decode.
#include <benchmark/benchmark.h>

#include <string>

#include "asset_provider.h"

namespace {

// Times the lookup of one key. The provider is built once, outside the loop, so each iteration
// measures only the map lookup and a full decode.
void serveAsset(benchmark::State& state, std::string key) {
  const quentora::AssetProvider provider(quentora::embeddedAssetTable());
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = provider.lookup(key);
    if (!bytes) {
      state.SkipWithError("asset did not decode");
      return;
    }
    size = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  // Throughput counts the decoded size, which is the same for every iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

}  // namespace

int main(int argc, char** argv) {
  for (const quentora::AssetEntry& entry : quentora::embeddedAssetTable().entries) {
    const std::string key(entry.key);
    // Registers one benchmark per embedded entry, named after its key and passed an owned copy of
    // it.
    benchmark::RegisterBenchmark(("serve " + key).c_str(), serveAsset, key)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
