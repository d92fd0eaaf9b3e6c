// The regional settings that numbers, money and times are written with.
#pragma once

// Until they are loaded, the settings are those of the United States.
struct x_country_def {
    short country = 1;
    char currency[5] = "$";
    char thousands = ',';
    char decimal = '.';
    short decimals = 2;
    char time_separator = ':';
};

class knCountryInfo : public x_country_def {
public:
    // Loads the machine's settings. A currency sign is cut to four characters.
    void GetInfo();
};

// The application's settings; the machine's when there is no application object.
void x_get_country_info(x_country_def* country);
