#pragma once
// Whose prices a source gives: a market's, or the demo's simulation. The mark travels with a
// captured text from its source to the shares it gives prices to, which keep what each run
// recorded: the demo gives way to a real source share by share, and a real price is never
// judged against simulated ones.
enum class price_origin { real, simulated };
