// Bonus coin (its payment arrives with the tracks work).
#include "tracks/Bonus_Coin.h"

#include "platform/Scene.h"

void Bonus_Coin::OnTap() {}
void Bonus_Coin::Destroy() { GetScene()->Destroy(Object()); }
