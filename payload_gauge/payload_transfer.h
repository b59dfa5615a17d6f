// The two transfers: every station weight, or every tank level, read from
// its panel variable and set on the user's aircraft, one value at a time.
// Without an open link they do nothing.
#pragma once

void send_payload_stations();
void send_fuel_tanks();
