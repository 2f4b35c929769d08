// Boost and perk components (their behaviour arrives with the boosts work).
