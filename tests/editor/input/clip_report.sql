-- Monthly report of clipboard use.
/* Counts the clippings of each month and
   the longest one. */
CREATE TABLE IF NOT EXISTS clips (
    id        SERIAL PRIMARY KEY,
    body      TEXT NOT NULL,
    copied_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    source    VARCHAR(80) DEFAULT 'unknown'
);

INSERT INTO clips (body, source) VALUES ('It''s here', 'mail'), ('select * from nowhere', 'term');

SELECT extract(month FROM copied_at) AS month,
       count(*)                      AS clip_count,
       max(length(body))             AS longest
  FROM clips
 WHERE source <> 'term' -- terminals are noisy
   AND body NOT LIKE '%password%'
 GROUP BY month
 ORDER BY month DESC
 LIMIT 12;
