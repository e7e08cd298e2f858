#pragma once
// A small news site as sites write their pages today: a business index whose headlines each
// carry their own time, and three stories that say when they were published in different
// ways (a published-time meta element and a JSON-LD block; a JSON-LD block only, with a zone
// offset; a dateline only). The traps: JSON-LD and other scripts, style sheets, bylines with
// &middot;, typographic entities, a related-stories box, paragraphs with decimals and with
// dates the story looks forward or back to ("on 10 February 2026." with its full stop), and
// pages long enough that the last paragraphs stand far from any clock time. Two stories more
// from the company news section: one dated by a dateline without a clock time, and one whose
// related stories are boxed without list items; both name their shares in a line of symbols.
//
// All six were published on Tuesday 4 November 2025 (GMT).
#include <string>

namespace news_site {

inline const char* index_page()
{
    return R"html(<!DOCTYPE html>
<html lang="en-GB">
<head>
<meta charset="utf-8">
<title>Business news &middot; Newswire</title>
<meta property="og:type" content="website">
<meta property="og:updated_time" content="2025-11-04T16:45:00Z">
<link rel="stylesheet" href="/static/site.css">
<style>.story-list li{margin:0 0 8px}.story time{color:#666}</style>
<script>window.dataLayer=window.dataLayer||[];dataLayer.push({"Page":"Business index","Section":"Markets"});</script>
</head>
<body>
<header class="masthead"><a href="/" class="logo">Newswire</a>
<nav><ul class="nav"><li><a href="/business">Business</a></li><li><a href="/markets">Markets</a></li></ul></nav>
</header>
<main>
<h1>Business</h1>
<ul class="story-list">
<li class="story"><a href="/business/abc-holdings-outlook">Abc Holdings Plc lifts its outlook as lending margins hold up</a> <time datetime="2025-11-04T07:02:00Z">07:02</time></li>
<li class="story"><a href="/business/xbp-asia-warning">Xbp Group warns on demand in Asia after a weak third quarter</a> <time datetime="2025-11-04T09:15:00Z">09:15</time></li>
<li class="story"><a href='/business/bp-results-date'>BP Plc sets the date for its fourth-quarter results</a> <time datetime="2025-11-04T11:40:00Z">11:40</time></li>
<li class="story"><a href="/markets/london-close">FTSE 100 closes 0.4% higher as miners rally late in the day</a> <time datetime="2025-11-04T16:45:00Z">16:45</time></li>
</ul>
</main>
<footer><p>&copy; 2025 Newswire Ltd. All rights reserved.</p></footer>
</body>
</html>
)html";
}

// Published 07:02: a meta element, a JSON-LD block and a dateline all say so.
inline const char* abc_story()
{
    return R"html(<!DOCTYPE html>
<html lang="en-GB">
<head>
<meta charset="utf-8">
<title>Abc Holdings Plc lifts its outlook as lending margins hold up | Newswire</title>
<meta name="description" content="The lender now expects a return on tangible equity above 11.5% for 2025.">
<meta property="og:type" content="article">
<meta property="article:published_time" content="2025-11-04T07:02:00Z">
<meta property="article:modified_time" content="2025-11-04T10:48:00Z">
<link rel="canonical" href="https://newswire.example/business/abc-holdings-outlook">
<script type="application/ld+json">
{"@context":"https://schema.org","@type":"NewsArticle","headline":"Abc Holdings Plc lifts its outlook as lending margins hold up","datePublished":"2025-11-04T07:02:00Z","dateModified":"2025-11-04T10:48:00Z","author":[{"@type":"Person","name":"Priya Nair"}],"publisher":{"@type":"Organization","name":"Newswire"},"about":{"@type":"Organization","name":"Abc Holdings Plc"}}
</script>
<style>
.article-body p{font:18px/1.5 Georgia,serif}
.article-byline{color:#555}
</style>
</head>
<body>
<article>
<h1>Abc Holdings Plc lifts its outlook as lending margins hold up</h1>
<div class="article-byline"><a href="/topics/abc-holdings">Abc Holdings Plc</a> &middot; Newswire &middot; Published <time datetime="2025-11-04T07:02:00Z">4 November 2025, 07:02 GMT</time></div>
<div class="article-body">
<p>LONDON, 4 November 2025 (Newswire) 07:02 GMT &ndash; Abc Holdings Plc raised its full-year outlook on Tuesday after lending margins held up better than analysts had expected.</p>
<p>The lender now expects a return on tangible equity above 11.5% for 2025, up from 10.75% previously, and said net interest income rose 4.2% in the third quarter.</p>
<p>&ldquo;Our customers have stayed resilient,&rdquo; chief executive Martin Hale said. Abc Holdings Plc&rsquo;s board is confident about the year ahead.</p>
<p>Abc Holdings Plc will pay its interim dividend on 12 December 2025 to shareholders on the register at 14 November.</p>
<p>The Bank of England gives its own update on 20 November, and Abc Holdings Plc will publish its fourth-quarter results on 10 February 2026.</p>
<p>Shares in Abc Holdings Plc, which first reported a jump in mortgage demand on 3 November, rose 2.3% to 184.6p in early trading.</p>
</div>
<aside class="related">
<h2>Related stories</h2>
<ul>
<li><a href="/business/abc-holdings-branches">Abc Holdings Plc to close 40 branches next year</a> <time datetime="2025-10-28T08:30:00Z">28 October 2025</time></li>
<li><a href="/business/rates-hold">Bank of England holds rates at 4% as inflation stays high</a> <time datetime="2025-09-18T12:00:00Z">18 September 2025</time></li>
</ul>
</aside>
</article>
<script src="/static/app.js" defer></script>
<script>window.__INITIAL_STATE__={"article":{"id":"abc-holdings-outlook","section":"Business","tags":["Abc Holdings Plc","Banks"]}};</script>
</body>
</html>
)html";
}

// Published 09:15, said only by a JSON-LD graph with a zone offset; the byline's time
// element is the modified time, and the story is long: its last paragraphs stand more than
// 1750 characters from any clock time.
inline const char* xbp_story()
{
    return R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>Xbp Group warns on demand in Asia | Newswire</title>
<script type="application/ld+json">{"@context":"https://schema.org","@graph":[{"@type":"BreadcrumbList","itemListElement":[{"@type":"ListItem","position":1,"name":"Business","item":"https://newswire.example/business"}]},{"@type":"NewsArticle","headline":"Xbp Group warns on demand in Asia after a weak third quarter","datePublished":"2025-11-04T10:15:00+01:00","dateModified":"2025-11-04T10:40:00+01:00","publisher":{"@type":"Organization","name":"Newswire"},"mentions":{"@type":"Organization","name":"Xbp Group"}}]}</script>
<script async src="https://www.googletagmanager.com/gtag/js?id=G-NW123"></script>
<!-- Xbp Group story template v2, cached 2025-11-04 09:16 -->
</head><body>
<main id="content">
<h1>Xbp Group warns on demand in Asia after a weak third quarter</h1>
<p class="byline">By <span class="author-name">Tom Okafor</span> &middot; Newswire &middot; Published</p>
<p class="updated">Updated <time datetime="2025-11-04T09:40:00Z">09:40</time></p>
<p>Xbp Group said on Tuesday that orders from customers in Asia fell 8.5% in the three months to September, and it cut its full-year sales forecast for the second time.</p>
<p>The engineering group now expects revenue of &pound;1.42bn for the year, against the &pound;1.5bn it had guided to in August.</p>
<p>Its chief financial officer, Ana Ruiz, said the company would give a further update at its capital markets day on 15 January.</p>
<p>Analysts at Halden &amp; Co said the warning was the second this year and that margins were likely to fall to 9.2% from 11.1%.</p>
<p>Demand from semiconductor makers, which account for about a third of group sales, has been weak since the spring, when several large customers delayed new plants.</p>
<p>The company said its order book in Europe and North America remained healthy, with orders up 3.4% on the same period a year earlier.</p>
<p>It also said it had completed the sale of its filtration business for &pound;210m, which it first announced in June, and would use the money to pay down debt.</p>
<p>Net debt stood at &pound;640m at the end of September, or 1.6 times earnings before interest, tax, depreciation and amortisation.</p>
<p>The board kept its interim dividend unchanged at 12.5p a share, payable on 9 January to shareholders on the register on 28 November.</p>
<p>Xbp Group shares fell 6.1% to 412p by mid-morning, making them the biggest faller in the FTSE 250 index.</p>
<p>One fund manager said investors had hoped the group would hold its forecast after peers in Germany reported steady orders last week.</p>
<p>The group will report its full-year results on 3 March 2026, when it is also expected to update investors on its new chief executive.</p>
</main>
</body></html>
)html";
}

// Published 11:40, said only by a dateline; related headlines carry their own times.
inline const char* bp_story()
{
    return R"html(<html>
<head>
<title>BP Plc sets the date for its fourth-quarter results</title>
<style>@media (max-width:600px){.story p{font-size:16px}}</style>
<noscript><img src="https://pixel.example/p.gif?id=NW"></noscript>
</head>
<body>
<div class="story">
<h1>BP Plc sets the date for its fourth-quarter results</h1>
<div class="story-meta"><span class="byline">Newswire staff</span> &middot; <span>Updated 11:52</span></div>
<p>LONDON, 4 November 2025 (Newswire) 11:40 GMT - BP Plc said on Tuesday it will publish its fourth-quarter and full-year results on 10 February 2026.</p>
<p>BP Plc also said it had bought back shares worth $750m in the third quarter, and that the programme would continue at a similar pace until the results.</p>
<p>The company first announced the buyback on 5 August and completed its previous tranche on 31 October, according to a statement.</p>
</div>
<h3>More from Newswire</h3>
<ul class="more">
<li><a href="/markets/oil-slips">Oil price slips as producers pause output increases</a> <span class="time">3 November 2025 16:20</span></li>
</ul>
</body>
</html>
)html";
}

// Said only by a dateline without a clock time; the shares it names stand in a line of their
// own above it ("BP (BP.), Shell (SHEL)"), a breadcrumb links to the section, and a later
// paragraph tells of an event at 11:45. A script, a comment with a stamp in it and a footer
// are the traps.
inline const char* shell_bp_talks()
{
    return R"html(<!DOCTYPE html>
<html lang="en-GB">
<head>
<meta charset="utf-8">
<title>BP and Shell in talks over a joint gas venture | Newswire</title>
<meta property="og:type" content="article">
<meta property="og:updated_time" content="2025-11-04T13:10:00Z">
<script>window.NW={"section":"Company news","modified":"2025-11-04T13:10:00Z"};</script>
<!-- edge cache 2025-11-04 13:11 <time datetime="2025-11-04T06:00:00Z"> -->
</head>
<body>
<nav class="breadcrumb"><a href="/business">Business</a> &rsaquo; <a href="/business/company-news">Company news</a></nav>
<article>
<h1>BP and Shell in talks over a joint gas venture in the Gulf of Mexico</h1>
<p class="tickers">BP (BP.), Shell (SHEL)</p>
<p>LONDON, 4 November 2025 (Newswire) - BP and Shell are in talks to combine their liquefied natural gas projects in the Gulf of Mexico, people familiar with the matter said.</p>
<p>Neither company would comment on the talks, which could value the combined business at more than $12bn, according to two of the people.</p>
<p>Trading in London was quiet until the report, and at 11:45 the shares of BP and Shell were both up more than 2%.</p>
<p>Both companies will set out their plans for gas at an industry conference in Houston on 18 November.</p>
</article>
<footer><p>&copy; 2025 Newswire Ltd. <a href="/terms">Terms</a></p></footer>
</body>
</html>
)html";
}

// Published 16:42 (a meta element and JSON-LD); the share's line "Rolls-Royce (RR.)" stands
// before the lead paragraph, the section's link before the story, and a box of related
// stories after it whose entries are no list items: one a <div> with its time in a <span>, one
// an <article> with a <time> element, published at 12:31 and 12:05.
inline const char* rolls_royce_story()
{
    return R"html(<!doctype html>
<html><head><meta charset="utf-8">
<title>Rolls-Royce Holdings lifts its cash forecast | Newswire</title>
<meta property="article:published_time" content="2025-11-04T16:42:00Z">
<link rel="canonical" href="https://newswire.example/business/company-news/rolls-royce-cash">
<script type="application/ld+json">{"@type":"NewsArticle","datePublished":"2025-11-04T16:42:00Z","articleSection":"Company news"}</script>
<style>.related-item{border-top:1px solid #ddd}.teaser time{color:#777}</style>
</head><body>
<header><a href="/" class="logo">Newswire</a></header>
<div class="section-label"><a href="/business/company-news">Company news</a></div>
<article class="story">
<h1>Rolls-Royce Holdings lifts its cash forecast as airlines fly its engines for longer</h1>
<p class="tickers">Rolls-Royce (RR.)</p>
<p>Rolls-Royce Holdings raised its forecast for free cash flow on Tuesday, saying airlines had flown its engines for more hours than it had expected.</p>
<p>The engine maker now expects free cash flow of &pound;3.1bn to &pound;3.2bn this year, up from &pound;2.7bn to &pound;2.9bn.</p>
<p>Chief executive Tufan Erginbilgic said the turnaround of the group &ldquo;has further to run&rdquo;.</p>
</article>
<aside class="related-stories">
<h2>Related stories</h2>
<div class="related-item"><a href="/business/company-news/shell-buyback">Shell extends its share buyback by another $3.5bn</a> <span class="timestamp">12:31</span></div>
<article class="teaser"><h3><a href="/business/company-news/bp-chair">BP names a new chair as it resets its strategy</a></h3> <time datetime="2025-11-04T12:05:00Z">12:05</time></article>
</aside>
<footer><p>&copy; 2025 Newswire Ltd.</p></footer>
</body></html>
)html";
}

} // namespace news_site
