#pragma once
// The company information record of one listed share. Its identity is filled from the market
// reference data when it is built; the profile behind it follows the elements of the company
// template file and starts empty: nothing in the program fills or reads it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "market/market_tables.h"
#include "platform/datetime.h"

class news_article;

// A value at a date: accounts, auditors.
using dated_value = std::pair<platform::TDateTime, double>;
using dated_text = std::pair<platform::TDateTime, std::string>;

struct educational_profile {
    // Share of people at each level of education; everyone at the first level by default.
    std::array<double, 11> levels{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct management {
    std::int32_t number = 0;
    double salary = 0.0;
    educational_profile education;
};

struct workforce {
    std::int32_t number = 0;
    double salary = 0.0;
    educational_profile education;
};

// The list elements of the profile. Their numeric parts have no fixed meaning.
struct lawsuit {
    std::string title;
    std::string parties;
    std::array<double, 3> amounts{};
    std::string court;
    double date = 0.0;
    std::string outcome;
    std::string notes;
};

struct derivatives_trade {
    std::array<double, 2> amounts{};
    std::string description;
    double date = 0.0;
};

struct business_link {
    std::array<double, 2> amounts{};
    std::string partner;
    std::string description;
};

struct donation {
    std::string recipient;
    std::array<double, 2> amounts{};
};

struct director_dealing {
    std::string director;
    std::array<double, 3> amounts{};
};

struct share_option {
    std::string holder;
    std::array<double, 3> amounts{};
};

struct labour_dispute {
    std::array<double, 2> amounts{};
    std::string union_name;
    std::string description;
    double date = 0.0;
};

class company {
public:
    // The name and subgroup come from the tables (empty for a share they do not list, or
    // when there are none).
    company(market_tables tables, const std::string& symbol, const std::string& market);
    // Writes "Company Destroyed : <symbol> <market>" to the activity log.
    ~company();
    company(const company&) = delete;
    company& operator=(const company&) = delete;

    const std::string& get_symbol() const { return symbol; }
    const std::string& get_market() const { return market; }
    const std::string& get_key() const { return key; }
    const std::string& get_name() const { return name; }
    const std::string& get_market_subgroup() const { return market_subgroup; }

    // The profile, one member per element of the company template.
    std::array<double, 4> leading_figures{};
    std::string sector;
    std::string sector_detail;
    std::vector<std::string> main_products;
    std::string base_country;
    std::vector<std::string> other_countries;
    std::vector<dated_value> sales;
    std::vector<dated_value> order_book;
    std::vector<dated_value> inventory;
    std::vector<dated_value> taxes_paid;
    std::vector<dated_value> govt_subsidy;
    std::vector<dated_value> nett_profit_after_tax;
    std::vector<dated_value> assets_tangible;
    std::vector<dated_value> assets_intangible;
    std::vector<dated_value> total_liabilities;
    std::vector<dated_value> exceptional_items;
    std::vector<dated_text> auditors_employed;
    double consultants_are_auditors = 0.0;
    std::vector<lawsuit> lawsuits;
    // Held by shared pointer so that this low-level record needs only the declaration.
    std::vector<std::shared_ptr<news_article>> newsfile;
    std::vector<derivatives_trade> derivatives;
    std::vector<std::string> main_shareholders;
    std::vector<double> percentage_insiders;
    std::vector<double> percentage_institutions;
    std::vector<std::string> subsidiaries;
    std::vector<std::string> rivals;
    std::vector<std::string> alliances;
    std::vector<business_link> lobbyists;
    std::vector<business_link> cross_employment;
    std::vector<donation> donations;
    std::vector<std::string> directors;
    std::vector<director_dealing> director_dealings;
    std::string ceo;
    double ceo_salary = 0.0;
    std::string chairman;
    double chairman_salary = 0.0;
    std::vector<share_option> director_share_options;
    double mean_board_salary = 0.0;
    management managers;
    workforce workers;
    std::vector<labour_dispute> strikes;
    std::array<double, 11> figures{};
    std::vector<business_link> defence_links;
    std::vector<business_link> tobacco_links;
    std::vector<business_link> patent_piracy;
    std::vector<business_link> repression_links;
    std::vector<business_link> union_bashing;
    std::vector<business_link> eco_damage;
    std::vector<business_link> genetic_links;
    std::vector<business_link> child_labour;
    std::vector<business_link> animal_cruelty;
    std::vector<business_link> abuse_of_MAI;

private:
    std::string symbol;
    std::string market;
    std::string key;
    std::string name;
    std::string market_subgroup;
};
